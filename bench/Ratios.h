#pragma once
// A console reporter that keeps each benchmark's time per iteration, real
// and CPU, so that a program can print one benchmark against another
// measured in the same run. With --benchmark_repetitions the medians are
// compared (the machine may be shared: several repetitions and their
// medians give a steadier ratio).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Times {
        double real = 0, cpu = 0;
        bool median = false;
        std::map<std::string, double> counters;
    };

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Aggregate && !median) continue;
            Times& t = times_[r.run_name.function_name];
            if (t.median && !median) continue;
            // In seconds: the two sides of a ratio may be shown in different units.
            const double unit = benchmark::GetTimeUnitMultiplier(r.time_unit);
            t = {r.GetAdjustedRealTime() / unit, r.GetAdjustedCPUTime() / unit, median};
            for (const auto& [name, c] : r.counters) t.counters[name] = c.value;
        }
    }

    // "a / b: 1.23x real, 1.20x CPU (limit 2.0x) ok" when both ran; a limit
    // of 0 prints the ratio alone.
    void PrintRatio(const char* a, const char* b, double limit = 0) const
    {
        const auto ia = times_.find(a), ib = times_.find(b);
        if (ia == times_.end() || ib == times_.end() || ib->second.real <= 0 || ib->second.cpu <= 0) return;
        const double real = ia->second.real / ib->second.real, cpu = ia->second.cpu / ib->second.cpu;
        std::printf("%s / %s: %.2fx real, %.2fx CPU%s", a, b, real, cpu, ib->second.median ? " (medians)" : "");
        if (limit > 0) std::printf(" (limit %.1fx) %s", limit, real <= limit ? "ok" : "OVER");
        std::printf("\n");
    }

    // "a: ratio 1.23x (limit 2.0x) ok" for a benchmark that works out its
    // own ratio into a counter.
    void PrintCounter(const char* a, const char* counter, double limit) const
    {
        const auto ia = times_.find(a);
        if (ia == times_.end() || !ia->second.counters.count(counter)) return;
        const double v = ia->second.counters.at(counter);
        std::printf("%s: %s %.2fx%s (limit %.1fx) %s\n", a, counter, v, ia->second.median ? " (median)" : "", limit,
                    v <= limit ? "ok" : "OVER");
    }

private:
    std::map<std::string, Times> times_;
};

// Runs the benchmarks given on the command line through a RatioReporter,
// then lets `ratios` print what it compares.
template <class Print>
int RunWithRatios(int& argc, char** argv, Print ratios)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    ratios(reporter);
    benchmark::Shutdown();
    return 0;
}
