// "Добавить" in the folder browser on a folder of 500 short mp3 files: the real main window
// (offscreen) on the real media device, the playlist cleared before each pass.
#include "benchmark_main.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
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
#include "ui/main_window/form1.h"

namespace {

constexpr int kFiles = 500;

// One mp3 made by the engine, copied: the files differ only in name.
struct Folder {
    ksr::test::TempDir dir;
    Folder() {
        const std::string source = dir.file("source.mp3.tmp");
        ksr::test::MakeTone(source, ksr::test::AudioFormat::Mp3Cbr, 440, 1.0);
        char name[32];
        for (int i = 0; i < kFiles; ++i) {
            std::snprintf(name, sizeof name, "track%03d.mp3", i);
            std::filesystem::copy_file(source, dir.file(name));
        }
        std::filesystem::remove(source);
    }
};

// The windows as the program makes them, with reports collected instead of shown and the
// timers stopped, so that nothing but the command runs while it is timed.
struct Player {
    QTemporaryDir config;
    ksr::PipelineWaveOut volume;
    ksr::GstMediaDevice device{&volume};
    QStringList reports;

    Player() {
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        ksr::SetProgramDirectoryForTesting(QStringLiteral(KSR_BUILD_DIR));
        ksr::SetReportSink([this](const QString& m) { reports << m; });
        ksr::SetApplicationTitle(QStringLiteral("ksr3.1"));
        ksr::CreateApplicationWindows({&device, &volume, ksr::StartEngineInBackground});
        for (ksr::TTimer* t : {ksr::Form1->Timer1, ksr::Form1->Timer2, ksr::Form1->Timer3}) t->SetEnabled(false);
        ksr::ShowMainWindow();
        QApplication::processEvents();
    }
    ~Player() {
        ksr::DestroyApplicationWindows();
        ksr::SetReportSink(nullptr);
    }
};

void BM_AddFolderOf500Mp3(benchmark::State& state) {
    const ksr::bench::TimeLimit limit;
    Folder folder;
    Player player;
    ksr::TForm1& form = *ksr::Form1;
    form.DirectoryListBox1->SetDirectory(QByteArray(folder.dir.path().c_str()));
    QApplication::processEvents();
    if (form.FileListBox1->Items().size() != size_t(kFiles)) {
        state.SkipWithError("the file list does not show the folder");
        return;
    }
    double handlerMs = 0, bestMs = 1e300, shownMs = 0;
    for (auto _ : state) {
        if (limit.Passed(state)) break;
        form.BitBtn15->Click();  // the playlist cleared
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        form.SpeedButton776->Click();
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        // Until the window has caught up with the new list (layout and paint).
        QApplication::processEvents();
        shownMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        handlerMs += ms;
        bestMs = std::min(bestMs, ms);
        state.SetIterationTime(ms / 1000);
        if (!player.reports.isEmpty()) {
            state.SkipWithError(player.reports.join(QStringLiteral(" | ")).toStdString().c_str());
            return;
        }
        if (form.ListBox1->Count() != kFiles || form.ListBox2->Count() != kFiles) {
            state.SkipWithError("not every file was added");
            return;
        }
    }
    const double passes = double(state.iterations());
    state.counters["files"] = kFiles;
    state.counters["total_ms"] = handlerMs / passes;
    state.counters["best_ms"] = bestMs;
    state.counters["per_file_ms"] = handlerMs / passes / kFiles;
    state.counters["shown_ms"] = shownMs / passes;
    state.SetLabel("mean of " + std::to_string(state.iterations()) + " passes over " + std::to_string(kFiles) +
                   " files");
}

BENCHMARK(BM_AddFolderOf500Mp3)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return ksr::bench::RunBenchmarks(argc, argv, true); }
