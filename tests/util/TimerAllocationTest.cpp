// Creating and cancelling timers in steady state must not allocate: the records are pooled and
// the lists are sized for the 30 timers once. This program counts every allocation.
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "util/TimerHelper.h"
#include "UtilFixture.h"

namespace {
std::atomic<long> allocations{0};
}

// The replacement pairs malloc with free on purpose; the compiler cannot see that pairing.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Framework::Utilities::TimerHelper;

class TimerAllocationTest : public utiltest::UtilEngineTest {};

TEST_F(TimerAllocationTest, SteadyStateCreationAndCancellationAllocateNothing) {
    auto* timers = TimerHelper::Instance();
    int fired = 0;
    auto cycle = [&] {
        int ids[30];
        for (int i = 0; i < 30; ++i) ids[i] = timers->AddPerSecondCallTimer(2, [&fired](float) { ++fired; }, nullptr);
        for (int i = 0; i < 15; ++i) timers->Remove(ids[i]);
        Frames(1, 1.0f);  // the other fifteen tick once
        timers->RemoveAllTimer();
        int once = timers->AddOneTimeCallTimer(0.5f, [&fired] { ++fired; });
        Frames(1, 1.0f);
        (void)once;
    };
    cycle();  // warms the pool and the engine's own lists
    long before = allocations.load();
    for (int round = 0; round < 20; ++round) cycle();
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_EQ(fired, 21 * 16);
}

}  // namespace
