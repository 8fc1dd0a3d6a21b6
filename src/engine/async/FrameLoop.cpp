/*
 * Keeps the process-wide pointers to the running frame loop and to the failure reporter, both
 * atomic because they may be read from other threads. The Current functions forward to that loop
 * and throw std::logic_error when there is none, except CurrentCompletions, which returns null.
 */
#include "engine/async/FrameLoop.h"

#include <atomic>
#include <cstdio>
#include <stdexcept>

#include "engine/async/Completions.h"
#include "engine/async/Scheduler.h"

namespace engine {

namespace {
std::atomic<FrameLoop*> running{nullptr};
std::atomic<FailureReporter> reporter{nullptr};

FrameLoop& Running() {
    FrameLoop* loop = running.load();
    if (!loop) throw std::logic_error("no engine is running");
    return *loop;
}
}  // namespace

FrameLoop* RunningLoop() { return running.load(); }
void SetRunningLoop(FrameLoop* loop) { running.store(loop); }

void SetFailureReporter(FailureReporter r) { reporter.store(r); }

void ReportFailure(std::exception_ptr e) noexcept {
    // The pointer is loaded once, so a SetFailureReporter call on another thread cannot change it
    // between the test and the call.
    if (FailureReporter r = reporter.load()) {
        // This function is noexcept, so an exception escaping the reporter would end the program.
        try {
            r(e);
        } catch (...) {
            // Out of memory while reporting: the failure is lost, the caller goes on.
        }
        return;
    }
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "unhandled exception: %s\n", ex.what());
    } catch (...) {
        std::fprintf(stderr, "unhandled exception: unknown exception\n");
    }
}

// --- The running loop for awaiters ---------------------------------------------------------

Scheduler& CurrentScheduler() { return Running().scheduler(); }
int CurrentFrame() { return Running().FrameNumber(); }
double CurrentGameTime() { return Running().GameTime(); }
double CurrentRealtime() { return Running().Realtime(); }
bool CurrentWallClock() { return Running().WallClock(); }

Completions* CurrentCompletions() {
    FrameLoop* loop = running.load();
    return loop ? &loop->completions() : nullptr;
}

}  // namespace engine
