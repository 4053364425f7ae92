#pragma once
// The benchmarks' main: an application object (with widgets, offscreen unless a platform is
// named) around Google Benchmark's own run, and the time limit every benchmark loop runs under.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace ksr::bench {

// Seconds one benchmark may run: KSR_BENCH_LIMIT_S, 120 by default.
inline int LimitSeconds() {
    const int s = qEnvironmentVariableIntValue("KSR_BENCH_LIMIT_S");
    return s > 0 ? s : 120;
}

inline std::atomic<std::chrono::steady_clock::rep>& ArmedAt() {
    static std::atomic<std::chrono::steady_clock::rep> at{std::chrono::steady_clock::now().time_since_epoch().count()};
    return at;
}

inline std::atomic<int>& ArmedSeconds() {
    static std::atomic<int> seconds{LimitSeconds()};
    return seconds;
}

// Made at the top of a benchmark (with its own limit where it needs longer); its loop asks
// Passed() on every pass and breaks when it says so, with the benchmark marked as failed. A call
// that never returns is ended by the watchdog below.
class TimeLimit {
public:
    explicit TimeLimit(int seconds = LimitSeconds()) : start_(std::chrono::steady_clock::now()), seconds_(seconds) {
        ArmedSeconds() = seconds;
        ArmedAt() = start_.time_since_epoch().count();
    }
    bool Expired() const { return std::chrono::steady_clock::now() - start_ >= std::chrono::seconds(seconds_); }
    bool Passed(benchmark::State& state) const {
        if (!Expired()) return false;
        state.SkipWithError(("time limit of " + std::to_string(seconds_) + " s passed").c_str());
        return true;
    }

private:
    std::chrono::steady_clock::time_point start_;
    int seconds_;
};

// Ends the process when one benchmark has run for twice its limit: a pass that hangs.
inline void StartWatchdog() {
    std::thread([] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const auto armed = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(ArmedAt().load()));
            const int limit = 2 * ArmedSeconds().load();
            if (std::chrono::steady_clock::now() - armed > std::chrono::seconds(limit)) {
                std::fprintf(stderr, "a benchmark ran for more than %d s without ending its pass: stopped\n", limit);
                std::_Exit(124);
            }
        }
    }).detach();
}

inline int RunBenchmarks(int argc, char** argv, bool widgets) {
    std::unique_ptr<QCoreApplication> app;
    if (widgets) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    benchmark::Initialize(&argc, argv);
    StartWatchdog();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace ksr::bench
