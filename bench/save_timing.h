#pragma once
// Timing of repeated saves: the wall time and the thread's CPU time of one
// save (the disk's flushes at each commit are in the first, not in the
// second), and the median and percentiles of a run of them.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace benchdata {

inline double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    return v[i];
}

// The median of v[from, to).
inline double median(const std::vector<double>& v, size_t from, size_t to)
{
    return percentile(std::vector<double>(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to)), 0.5);
}

inline double cpuMicros()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Wall and CPU microseconds of each save, in the order they ran.
struct SaveTimes {
    std::vector<double> wall, cpu;

    template <class Work>
    auto Time(Work&& work)
    {
        const double c0 = cpuMicros();
        const auto t0 = std::chrono::steady_clock::now();
        auto result = work();
        const auto t1 = std::chrono::steady_clock::now();
        cpu.push_back(cpuMicros() - c0);
        wall.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        return result;
    }
};

} // namespace benchdata
