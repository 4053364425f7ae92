// How long one tick of the playback monitor holds the GUI thread while Rewind or Forward is held,
// on the real engine with a video (KSR_HELD_MEDIA names it; the benchmark script makes it).
#include "benchmark_main.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/application.h"
#include "media/engine/gst_media_device.h"
#include "media/engine/pipeline_wave_out.h"
#include "ui/main_window/form1.h"

namespace {

void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    } while (t.elapsed() < ms);
}

void BM_HeldStep(benchmark::State& state) {
    const ksr::bench::TimeLimit limit;
    const char* media = std::getenv("KSR_HELD_MEDIA");
    if (!media || !*media) {
        state.SkipWithError("KSR_HELD_MEDIA names no file");
        return;
    }
    ksr::PipelineWaveOut volume;
    ksr::GstMediaDevice device(&volume);
    ksr::PlayerServices services;
    services.media = &device;
    services.waveOut = &volume;
    ksr::CreateApplicationWindows(services);
    ksr::TForm1* form = ksr::Form1;
    // Ticks come only from here, at the timers' own pace.
    form->Timer1->SetEnabled(false);
    form->Timer2->SetEnabled(false);
    form->Timer3->SetEnabled(false);
    ksr::ShowMainWindow();
    const QByteArray path(media);
    form->Entries.AppendEntry(path, path.mid(path.lastIndexOf('/') + 1));
    form->ListBox1->SetItemIndex(0);
    try {
        form->OpenTrack();
    } catch (const std::exception& e) {
        // Without a sound server it plays on unheard, which is enough to time the steps.
        std::fprintf(stderr, "bench_held_step: %s\n", e.what());
    }
    for (int i = 0; i < 60; ++i) {
        form->Timer1->Tick();
        Pump(16);
    }
    double total = 0, worst = 0;
    int steps = 0;
    for (auto _ : state) {
        if (limit.Passed(state)) break;
        for (int held = 0; held < 2; ++held) {
            (held == 0 ? form->State.ForwardHeld : form->State.RewindHeld) = 1;
            for (int i = 0; i < 30; ++i) {
                QElapsedTimer t;
                t.start();
                form->Timer1->Tick();
                const double ms = double(t.nsecsElapsed()) / 1e6;
                total += ms;
                worst = std::max(worst, ms);
                ++steps;
                Pump(16);
            }
            form->State.ForwardHeld = form->State.RewindHeld = 0;
        }
    }
    state.counters["mean_ms"] = steps ? total / steps : 0;
    state.counters["worst_ms"] = worst;
    state.counters["steps"] = steps;
    device.Close();
    ksr::DestroyApplicationWindows();
}

BENCHMARK(BM_HeldStep)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return ksr::bench::RunBenchmarks(argc, argv, true); }
