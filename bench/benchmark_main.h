#pragma once
// The benchmarks' main: an application object (with widgets, offscreen unless a platform is
// named) around Google Benchmark's own run.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace ksr::bench {

inline int RunBenchmarks(int argc, char** argv, bool widgets) {
    std::unique_ptr<QCoreApplication> app;
    if (widgets) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace ksr::bench
