#include "util/ActionQueue.h"

#include <cmath>
#include <cstdint>

#include "engine/async/Awaiters.h"
#include "engine/async/Task.h"

namespace FPS::Scripts::Utils {

namespace {

int64_t WholeMilliseconds(float delay) {
    float ms = delay * 1000.0f;
    if (!(ms > 0)) return 0;                // negative or NaN: no wait
    if (ms >= 1e15f) return int64_t{1000000000000000};  // far beyond any real wait
    return static_cast<int64_t>(ms);
}

// Waits off the frame loop; a failure of the continuation after the wait ends the task, whose
// error nobody awaits and so reaches the engine log.
engine::Task<> WaitThenContinue(int64_t milliseconds, ActionQueue::Continuation next) {
    co_await engine::WaitForSecondsRealtime(static_cast<double>(milliseconds) / 1000.0);
    next();
}

}  // namespace

void ActionQueue::AddAction(Step step) { actionList.push_back(std::move(step)); }

void ActionQueue::AddDelay(float delay) {
    int64_t ms = WholeMilliseconds(delay);
    AddAction([ms](Continuation next) {
        auto detached = WaitThenContinue(ms, std::move(next));
        (void)detached;
    });
}

bool ActionQueue::IsFinished() const {
    return actionList.empty() || actionIndex >= static_cast<int>(actionList.size());
}

void ActionQueue::QueueStart() {
    ++run_;
    actionIndex = -1;
    pendingAdvances_ = 0;  // continuations already given by a step of the earlier start
    Advance();
}

ActionQueue::Continuation ActionQueue::ContinuationFor(unsigned run) {
    std::weak_ptr<int> alive = alive_;
    return [this, alive, run] {
        if (alive.expired() || run != run_) return;
        Advance();
    };
}

void ActionQueue::Advance() {
    if (dispatching_) {
        ++pendingAdvances_;
        return;
    }
    struct Dispatch {
        ActionQueue& q;
        explicit Dispatch(ActionQueue& queue) : q(queue) { q.dispatching_ = true; }
        ~Dispatch() {
            q.dispatching_ = false;
            q.pendingAdvances_ = 0;
        }
    } dispatch(*this);

    pendingAdvances_ = 1;
    while (pendingAdvances_ > 0) {
        --pendingAdvances_;
        ++actionIndex;
        if (IsFinished()) {
            actionList.clear();
            continue;
        }
        // A copy: the step may add steps (growing the list) while it runs.
        Step step = actionList[static_cast<size_t>(actionIndex)];
        if (step) step(ContinuationFor(run_));
        else ++pendingAdvances_;  // an empty step has nothing to wait for
    }
}

}  // namespace FPS::Scripts::Utils
