// Tags of a folder of 2,000 tagged mp3 files (ID3v2 text and a 300 x 300 cover each), read while
// the real main window (offscreen) keeps its timers ticking: the GUI thread's longest block while
// the tags come in, beside the same window's longest block with nothing to read (the floor), and
// the time from the folder's joining the playlist to the last entry's tags.
#include "benchmark_main.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/application.h"
#include "platform/dispatcher.h"
#include "platform/paths.h"
#include "support/media_maker.h"
#include "support/scripted_device.h"
#include "ui/main_window/form1.h"

namespace {

constexpr int kFiles = 2000;

struct TaggedFolder {
    ksr::test::TempDir dir;
    // Only one file is encoded; the rest are copies, so every track carries the same title and
    // cover and setup costs one run of lame.
    TaggedFolder() {
        const std::string wav = dir.file("in.wav.tmp"), cover = dir.file("cover.tmp.jpg"), source = dir.file("source.mp3.tmp");
        ksr::test::MakeTone(wav, ksr::test::AudioFormat::Wav, 440, 1.0);
        ksr::test::RunCommand({"convert", "-size", "300x300", "plasma:", cover});
        ksr::test::RunCommand({"env", "LANG=C.UTF-8", "lame", "--silent", "--id3v2-only", "--tt", "Title", "--ta", "Artist", "--tl",
                               "Album", "--tn", "1", "--ti", cover, wav, source});
        char name[32];
        for (int i = 0; i < kFiles; ++i) {
            // The leading slash joins the name to dir.path(); the benchmark builds its entry paths
            // from the same pattern, so the two must change together.
            std::snprintf(name, sizeof name, "/track%04d.mp3", i);
            std::filesystem::copy_file(source, dir.path() + name);
        }
        // The intermediates go, leaving just the numbered tracks in the folder.
        for (const std::string& f : {wav, cover, source}) std::filesystem::remove(f);
    }
};

// The GUI thread's longest gap between the ticks of a 1 ms timer over ms milliseconds, while
// until() is false.
double LongestBlockMs(int ms, const std::function<bool()>& until, double* doneMs) {
    QElapsedTimer clock, gap;
    clock.start();
    gap.start();
    double longest = 0;
    QTimer tick;
    tick.setInterval(1);
    // The tick can run only when this thread returns to its event loop, so work that holds the
    // thread shows up as a longer gap. An idle gap already includes the 1 ms interval, hence the
    // need for a floor to compare with.
    QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, double(gap.nsecsElapsed()) / 1e6); gap.restart(); });
    tick.start();
    *doneMs = -1;
    // With ms at 0 the loop never runs: the result is 0 and *doneMs stays -1.
    while (clock.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        // until() runs on this thread between event passes, so its own cost falls inside the
        // measured gaps.
        if (*doneMs < 0 && until()) *doneMs = double(clock.nsecsElapsed()) / 1e6;
        if (*doneMs >= 0) break;
    }
    return longest;
}

void BM_TagsOfAFolderOf2000(benchmark::State& state) {
    const ksr::bench::TimeLimit limit;
    TaggedFolder folder;
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toLocal8Bit());
    ksr::test::ScriptedDevice device;
    ksr::test::ScriptedWaveOut volume;
    ksr::SetProgramDirectoryForTesting(QStringLiteral(KSR_BUILD_DIR));
    ksr::SetReportSink([](const QString&) {});
    // The third member, the engine's start, is left empty: the scripted device stands in for the
    // media.
    ksr::CreateApplicationWindows({&device, &volume, {}});
    ksr::ShowMainWindow();
    QApplication::processEvents();
    ksr::TForm1& form = *ksr::Form1;
    std::vector<ksr::PlaylistEntry> entries;
    for (int i = 0; i < kFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "track%04d.mp3", i);
        entries.push_back({QFile::encodeName(QString::fromStdString(folder.dir.path())) + '/' + name, name});
    }
    double floorMs = 0, blockMs = 0, allMs = 0;
    for (auto _ : state) {
        if (limit.Passed(state)) break;
        double unused = 0;
        // A condition that is never true makes the idle window run its full second; it must come
        // before the entries join, or their reading would raise the floor.
        floorMs = LongestBlockMs(1000, [] { return false; }, &unused);
        form.Entries.Clear();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        form.Entries.Append(entries);
        // Append runs before the tick timer exists, so its time is taken separately. If it took 40
        // ms and the later ticks showed a 12 ms gap and an end at 900 ms, the block is 40 ms and
        // the total 940 ms.
        const double appendMs = double(timer.nsecsElapsed()) / 1e6;
        const auto allRead = [&] {
            // An empty list would count as all read, so this is asked only after Append.
            return std::all_of(form.Entries.Entries().begin(), form.Entries.Entries().end(), [](const ksr::PlaylistEntry& e) { return e.tags != nullptr; });
        };
        blockMs = std::max(appendMs, LongestBlockMs(limit.Expired() ? 0 : 100000, allRead, &allMs));
        allMs += appendMs;
        state.SetIterationTime(allMs / 1000);
        // allRead() comes first because it guarantees that the last entry's tags pointer is not
        // null.
        if (!allRead() || form.Entries.At(kFiles - 1).tags->title != QStringLiteral("Title")) {
            state.SkipWithError("not every file's tags were read");
            break;
        }
    }
    state.counters["files"] = kFiles;
    state.counters["longest_block_ms"] = blockMs;
    state.counters["floor_block_ms"] = floorMs;
    state.counters["all_read_ms"] = allMs;
    state.counters["per_file_ms"] = allMs / kFiles;
    state.SetLabel("longest GUI block while reading, beside the idle window's (floor)");
    // The windows were given pointers to device and volume, so they go while both locals still
    // exist.
    ksr::DestroyApplicationWindows();
    ksr::SetReportSink(nullptr);
}

// Manual time reports allMs alone, without the second spent on the floor.
BENCHMARK(BM_TagsOfAFolderOf2000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return ksr::bench::RunBenchmarks(argc, argv, true); }
