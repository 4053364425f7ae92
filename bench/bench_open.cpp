// Opening many short mp3 and wav files one after another, as the folder browser does: per file
// and total.
#include "benchmark_main.h"
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QElapsedTimer>

#include <filesystem>
#include <string>
#include <vector>

#include "media/engine/gst_media_device.h"
#include "support/media_maker.h"

namespace {

// This many of each format, so the folder holds twice as many tracks.
constexpr int kFiles = 500;

// Each format is encoded once and then copied, which keeps the setup short. The two source files
// stay in the directory but are not in the lists, so they are not opened.
struct Folder {
    ksr::test::TempDir dir;
    std::vector<QByteArray> mp3, wav;
    Folder() {
        const std::string mp3Source = dir.file("source.mp3");
        const std::string wavSource = dir.file("source.wav");
        ksr::test::MakeTone(mp3Source, ksr::test::AudioFormat::Mp3Cbr, 440, 2.0);
        ksr::test::MakeTone(wavSource, ksr::test::AudioFormat::Wav, 440, 2.0);
        for (int i = 0; i < kFiles; ++i) {
            const std::string m = dir.file("track" + std::to_string(i) + ".mp3");
            const std::string w = dir.file("track" + std::to_string(i) + ".wav");
            std::filesystem::copy_file(mp3Source, m);
            std::filesystem::copy_file(wavSource, w);
            mp3.emplace_back(m.c_str());
            wav.emplace_back(w.c_str());
        }
    }
};

// Built on the first call and shared by both benchmarks. The call is an argument of OpenAll, so
// the files exist before its time limit and timers start.
Folder& TheFolder() {
    static Folder folder;
    return folder;
}

// The list must not be empty: its first file warms the engine and its size divides the total.
void OpenAll(benchmark::State& state, const std::vector<QByteArray>& files) {
    const ksr::bench::TimeLimit limit;
    ksr::GstMediaDevice device;
    // Warm the engine (plugin registry) outside the measurement.
    device.SetFileName(files.front());
    // Left open on purpose of the loop's pattern: each Open there also follows another without a
    // Close between, so the cost of replacing the previous file is part of the figure.
    device.Open();
    for (auto _ : state) {
        // Looked at between passes only; a pass once begun goes through the whole list.
        if (limit.Passed(state)) break;
        QElapsedTimer timer;
        timer.start();
        for (const QByteArray& file : files) {
            device.SetFileName(file);
            device.Open();
            benchmark::DoNotOptimize(device.Length());
        }
        // Inside the timed span, so the total covers letting go of the last file too.
        device.Close();
        const double totalMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        // Assigned, not summed, so the report shows the last pass: 1500 ms over 500 files would
        // read as 3 ms a file. The benchmark's own time column averages the passes instead.
        state.counters["total_ms"] = totalMs;
        state.counters["per_file_ms"] = totalMs / double(files.size());
    }
}

void BM_Open500Mp3(benchmark::State& state) { OpenAll(state, TheFolder().mp3); }
// The same count of wav files, opened from their headers too.
void BM_Open500Wav(benchmark::State& state) { OpenAll(state, TheFolder().wav); }

BENCHMARK(BM_Open500Mp3)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Open500Wav)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return ksr::bench::RunBenchmarks(argc, argv, false); }
