/*
 * Runs completion callbacks inside Complete, in the order they were added, then queues the waiting
 * coroutines with the scheduler; done_ lets this happen only once per operation.
 */
#include "engine/async/AsyncOperation.h"

#include "engine/async/FrameLoop.h"

namespace engine {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
    if (done_) {
        callback(*this);
        return;
    }
    callbacks_.push_back(std::move(callback));
}

void AsyncOperation::Complete() {
    if (done_) return;
    // Set before the callbacks run, so one that calls OnCompleted again has its new callback run
    // at once.
    done_ = true;
    // Holds the operation until the end, even if a callback drops the last other reference.
    auto keep = shared_from_this();
    auto callbacks = std::move(callbacks_);
    callbacks_.clear();
    for (auto& cb : callbacks) {
        try {
            cb(*this);
        } catch (...) {
            ReportFailure(std::current_exception());
        }
    }
    // Awaiting code resumes in the frame loop's resumption slot, never inside the completer.
    auto waiters = std::move(waiters_);
    waiters_.clear();
    for (auto& w : waiters) CurrentScheduler().Soon(std::move(w));
}

}  // namespace engine
