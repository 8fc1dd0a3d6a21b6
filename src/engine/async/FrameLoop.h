#pragma once
// What asynchronous work needs of the frame loop that runs it, without knowing who runs it: the
// loop's scheduler and completion gate, its frame number and clocks, and where failures that
// nobody awaits are reported. The engine (engine/core) is such a loop and makes itself the
// running one while it lives; tasks, routines and awaiters reach it only through this.
#include <exception>

namespace engine {

class Completions;
class Scheduler;

class FrameLoop {
public:
    virtual Scheduler& scheduler() = 0;
    virtual Completions& completions() = 0;
    // The frame being run, the game time and the real time since start-up, in seconds.
    virtual int FrameNumber() const = 0;
    virtual double GameTime() const = 0;
    virtual double Realtime() const = 0;
    // Whether real time follows the wall clock rather than the stepped clock.
    virtual bool WallClock() const = 0;

protected:
    ~FrameLoop() = default;
};

// The running loop, or null. Safe to read from any thread; set only by the main thread.
FrameLoop* RunningLoop();
// Makes `loop` the running one (null for none).
void SetRunningLoop(FrameLoop* loop);

// Where an exception that nobody will see otherwise ends up (a failing routine, posted work,
// a task whose owner let it go): the engine's log, which the engine installs when it starts.
// Until then the exception's message goes to standard error.
using FailureReporter = void (*)(std::exception_ptr);
void SetFailureReporter(FailureReporter reporter);
void ReportFailure(std::exception_ptr e) noexcept;

}  // namespace engine
