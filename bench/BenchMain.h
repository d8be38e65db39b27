#pragma once
// The main of a benchmark program on Qt Core: the application object lives
// while the benchmarks run.
#include <QCoreApplication>
#include <benchmark/benchmark.h>

inline int RunCoreBenchmarks(int& argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
