#pragma once
// Counts every allocation through operator new, for the benchmarks that report allocations per
// frame. Include it in exactly one source file of a benchmark program: it replaces the global
// operator new and delete of that program.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<size_t> g_allocations{0};
}  // namespace bench

// The replaced allocator hands out malloc'd memory, so free is the matching release; GCC cannot
// see that through its built-in knowledge of operator new and would warn.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
