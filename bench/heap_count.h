#pragma once
// Counts the C++ heap of a benchmark program: the live bytes and their peak
// (gLive, gPeak), through replacements of the global new and delete.
// Include it in one file of a program only.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>

namespace {
std::atomic<long long> gLive{0}, gPeak{0};
struct Header { std::size_t size; std::size_t pad; };
}

void* operator new(std::size_t n)
{
    auto* h = static_cast<Header*>(std::malloc(n + sizeof(Header)));
    if (!h) throw std::bad_alloc();
    h->size = n;
    const long long live = gLive += static_cast<long long>(n);
    long long peak = gPeak.load();
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {}
    return h + 1;
}
void operator delete(void* p) noexcept
{
    if (!p) return;
    auto* h = static_cast<Header*>(p) - 1;
    gLive -= static_cast<long long>(h->size);
    std::free(h);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

// "peak heap 1,000,000 / 250,000 lines: a MB / b MB = r x (limit 1.2x) ok"
// from the peaks (MB) that a benchmark kept per number of lines.
inline void PrintPeakRatio(const std::map<int, double>& peakMB, int small, int large, double limit)
{
    const auto s = peakMB.find(small), l = peakMB.find(large);
    if (s == peakMB.end() || l == peakMB.end() || s->second <= 0) return;
    const double ratio = l->second / s->second;
    std::printf("peak heap %d / %d lines: %.2f MB / %.2f MB = %.2fx (limit %.1fx) %s\n", large, small, l->second, s->second, ratio,
                limit, ratio <= limit ? "ok" : "OVER");
}
