// A long session: the real main window (offscreen) on the real media device and a private sound
// server plays a playlist of 1,000 short files (wav, mp3 and wma in turn) from one double-click,
// every change made by the playback monitor's own advance. Prints resident memory, descriptors
// and threads at the start, once every kind has played, every 100 changes and at the end; what
// stays flat from there does not leak.
#include "benchmark_main.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/application.h"
#include "platform/dispatcher.h"
#include "media/engine/engine_start.h"
#include "media/engine/gst_media_device.h"
#include "media/engine/pipeline_wave_out.h"
#include "platform/paths.h"
#include "support/media_maker.h"
#include "support/playlist_helpers.h"
#include "support/pulse_audio.h"
#include "ui/main_window/form1.h"

namespace {

constexpr int kChanges = 1000;
constexpr qint64 kTimeLimitMs = 15 * 60 * 1000;

int CountEntries(const char* folder) {
    int n = 0;
    if (DIR* dir = opendir(folder)) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') ++n;
        closedir(dir);
    }
    return n;
}

long ResidentKiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Figures {
    long rssKiB;
    int descriptors, threads;
};

Figures Measure() { return {ResidentKiB(), CountEntries("/proc/self/fd") - 1, CountEntries("/proc/self/task")}; }

void Print(const char* when, int changes, const Figures& f, double seconds) {
    std::printf("%-6s %5d changes  %8.1f MB resident  %4d descriptors  %3d threads  %7.1f s\n", when, changes,
                static_cast<double>(f.rssKiB) / 1024.0, f.descriptors, f.threads, seconds);
    std::fflush(stdout);
}

void BM_SoakThousandTrackChanges(benchmark::State& state) {
    const ksr::bench::TimeLimit limit(int(kTimeLimitMs / 1000));
    ksr::test::PrivatePulse pulse;
    std::string error;
    if (!pulse.start(&error)) {
        state.SkipWithError(("no sound server: " + error).c_str());
        return;
    }
    pulse.exportServer();

    ksr::test::TempDir dir;
    const ksr::test::AudioFormat formats[] = {ksr::test::AudioFormat::Wav, ksr::test::AudioFormat::Mp3Cbr,
                                              ksr::test::AudioFormat::Wma};
    std::string sources[3];
    for (int k = 0; k < 3; ++k) {
        sources[k] = dir.file(std::string("source") + ksr::test::Extension(formats[k]));
        ksr::test::MakeTone(sources[k], formats[k], 330 + 110 * k, 0.1);
    }

    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QStringList reports;
    ksr::SetProgramDirectoryForTesting(QStringLiteral(KSR_BUILD_DIR));
    ksr::SetReportSink([&](const QString& m) { reports << m; });
    ksr::SetApplicationTitle(QStringLiteral("ksr3.1"));
    ksr::PipelineWaveOut volume;
    ksr::GstMediaDevice device{&volume};
    ksr::CreateApplicationWindows({&device, &volume, ksr::StartEngineInBackground});
    ksr::ShowMainWindow();
    ksr::TForm1& form = *ksr::Form1;

    // Enough entries that the playlist never wraps: every change opens another file.
    for (int i = 0; i <= kChanges; ++i) {
        const std::string path = dir.file("track" + std::to_string(i) + ksr::test::Extension(formats[i % 3]));
        std::filesystem::copy_file(sources[i % 3], path);
        form.Entries.AppendEntry(QByteArray::fromStdString(path), QByteArray::fromStdString(path.substr(path.rfind('/') + 1)));
    }
    QApplication::processEvents();

    for (auto _ : state) {
        if (limit.Passed(state)) break;
        QElapsedTimer clock;
        clock.start();
        ksr::test::DoubleClickList(form.ListBox1, ksr::test::RowY(form.ListBox1, 0));
        // The first track is open now: the engine, its plugins and the sound server are in use.
        const Figures first = Measure();
        Print("start", 0, first, 0);
        // Once each kind has played, its decoders are loaded: growth is counted from there.
        Figures warm = first;
        int changes = 0, seen = 0;
        while (changes < kChanges && clock.elapsed() < kTimeLimitMs && reports.isEmpty()) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
            const int now = form.ListBox1->ItemIndex();
            if (now != seen) {
                seen = now;
                if (++changes == 3) {
                    warm = Measure();
                    Print("warm", changes, warm, static_cast<double>(clock.elapsed()) / 1000.0);
                }
                if (changes % 100 == 0) Print("", changes, Measure(), static_cast<double>(clock.elapsed()) / 1000.0);
            }
        }
        const Figures last = Measure();
        Print("end", changes, last, static_cast<double>(clock.elapsed()) / 1000.0);
        state.counters["changes"] = changes;
        state.counters["rss_growth_MB"] = static_cast<double>(last.rssKiB - warm.rssKiB) / 1024.0;
        state.counters["descriptor_growth"] = last.descriptors - warm.descriptors;
        state.counters["thread_growth"] = last.threads - warm.threads;
        if (!reports.isEmpty()) state.SkipWithError(reports.join(QStringLiteral(" | ")).toStdString().c_str());
        else if (changes < kChanges) state.SkipWithError("the time limit ended the run");
    }
    ksr::DestroyApplicationWindows();
    ksr::SetReportSink(nullptr);
}

BENCHMARK(BM_SoakThousandTrackChanges)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return ksr::bench::RunBenchmarks(argc, argv, true); }
