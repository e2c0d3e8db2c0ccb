#pragma once
// The main of a window benchmark: the offscreen platform unless another is
// set, the application, the benchmarks, then `cleanUp` (files they made).
#include <QApplication>

#include <benchmark/benchmark.h>

#include <functional>

inline int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& cleanUp = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (cleanUp) cleanUp();
    return 0;
}
