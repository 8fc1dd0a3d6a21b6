#pragma once
// An engine operation in progress (a scene load, an asset load, a web request): progress,
// completion callbacks, and awaitable from tasks and routines.
#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include "engine/async/Scheduler.h"

namespace engine {

Scheduler& CurrentScheduler();

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    virtual ~AsyncOperation() = default;

    bool isDone() const { return done_; }
    float progress() const { return progress_; }
    // Scene loads: while false, the load stops at 0.9 and the scene is not switched in.
    bool allowSceneActivation = true;
    int priority = 0;

    // Called once when the operation completes (at once if it already has).
    void OnCompleted(std::function<void(AsyncOperation&)> callback);

    // For the code that runs the operation.
    void SetProgress(float p) { progress_ = p; }
    void Complete();

    struct Awaiter {
        std::shared_ptr<AsyncOperation> op;
        bool await_ready() const noexcept { return op->done_; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) {
            op->waiters_.push_back(Waiter::Of(h));
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() { return Awaiter{shared_from_this()}; }

private:
    bool done_ = false;
    float progress_ = 0.0f;
    std::vector<std::function<void(AsyncOperation&)>> callbacks_;
    std::vector<Waiter> waiters_;
};

inline AsyncOperation::Awaiter operator co_await(const std::shared_ptr<AsyncOperation>& op) {
    return AsyncOperation::Awaiter{op};
}

}  // namespace engine
