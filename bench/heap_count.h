#pragma once
// Counts the C++ heap of a benchmark program: the live bytes and their peak
// (gLive, gPeak), through replacements of the global new and delete.
// Include it in one file of a program only.
#include <atomic>
#include <cstdlib>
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
