#pragma once
// Task<T>: an awaitable task that starts at once, runs until its first wait, resumes on the
// main thread and carries its exception to whoever awaits it. A task nobody awaits reports
// its exception to the engine log.
#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

#include "engine/async/AwaiterOf.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Scheduler.h"

namespace engine {

void ReportUnobservedTaskException(std::exception_ptr e);

namespace detail {

struct TaskPromiseCore : PromiseBase {
    std::exception_ptr error;
    Waiter continuation;
    bool hasContinuation = false;
    bool detached = false;
    Scheduler* detachedIn = nullptr;  // the scheduler that keeps the detached frame
    // Set when Result or an await takes the outcome; an error left unobserved is logged when the
    // frame is released.
    bool observed = false;
};

template <class Promise>
struct TaskFinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> h) noexcept {
        auto& p = h.promise();
        if (p.hasContinuation) {
            if (auto alive = p.continuation.life.lock()) return p.continuation.handle;
            return std::noop_coroutine();
        }
        if (p.detached) {
            if (p.error && !p.observed) ReportUnobservedTaskException(p.error);
            if (p.detachedIn) p.detachedIn->ForgetDetached(h);
            h.destroy();
        }
        return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
};

// Wraps every wait of a task: once its token is cancelled the wait throws TaskCancelled, at
// once or when the task is resumed, instead of going on.
template <class Inner>
struct CancellableWait {
    Inner inner;
    const TaskTokens* tokens;
    bool await_ready() {
        if (tokens->Cancelled()) return true;
        return inner.await_ready();
    }
    template <class H>
    decltype(auto) await_suspend(H h) {
        return inner.await_suspend(h);
    }
    decltype(auto) await_resume() {
        if (tokens->Cancelled()) throw TaskCancelled();
        return inner.await_resume();
    }
};

template <class T>
struct TaskValue {
    std::optional<T> value;
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
    // Moves the value out, so a result is meant to be taken once, by either Result or an await.
    T Take() { return std::move(*value); }
};
// A promise may not declare both return_value and return_void, hence the specialization; the empty
// Take lets Result and await_resume serve both cases.
template <>
struct TaskValue<void> {
    void return_void() {}
    void Take() {}
};

}  // namespace detail

template <class T = void>
class Task {
public:
    struct promise_type : detail::TaskPromiseCore, detail::TaskValue<T> {
        detail::TaskTokens tokens;
        promise_type() = default;
        // Sees the task's parameters (for a member task, its object first) to find its tokens.
        template <class... Args>
        explicit promise_type(const Args&... args) {
            (tokens.Take(args), ...);
        }
        template <class A>
        auto await_transform(A&& awaitable) {
            using Inner = decltype(detail::AwaiterOf(std::forward<A>(awaitable)));
            return detail::CancellableWait<Inner>{detail::AwaiterOf(std::forward<A>(awaitable)), &tokens};
        }
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        detail::TaskFinalAwaiter<promise_type> final_suspend() noexcept { return {}; }
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            // The task held so far is not cancelled: if unfinished, it runs on detached.
            Release();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Task() { Release(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool IsCompleted() const { return h_ && h_.done(); }
    // Looking here does not mark the error observed, so it is still logged unless the result is
    // also taken.
    bool IsFaulted() const { return IsCompleted() && h_.promise().error; }
    // The result of a completed task; rethrows its exception.
    T Result() {
        auto& p = h_.promise();
        p.observed = true;
        if (p.error) std::rethrow_exception(p.error);
        return p.Take();
    }

    struct Awaiter {
        Handle h;
        bool await_ready() const noexcept { return !h || h.done(); }
        template <class P>
        void await_suspend(std::coroutine_handle<P> waiting) {
            // There is one continuation slot, so one coroutine at a time may wait on a task. The
            // Waiter's weak life reference covers a waiting frame that is destroyed first.
            h.promise().continuation = Waiter::Of(waiting);
            h.promise().hasContinuation = true;
        }
        T await_resume() {
            auto& p = h.promise();
            p.observed = true;
            if (p.error) std::rethrow_exception(p.error);
            return p.Take();
        }
    };
    Awaiter operator co_await() const& noexcept { return Awaiter{h_}; }

private:
    explicit Task(Handle h) : h_(h) {}
    void Release() {
        if (!h_) return;
        auto& p = h_.promise();
        if (h_.done()) {
            if (p.error && !p.observed) ReportUnobservedTaskException(p.error);
            h_.destroy();
        } else {
            // Keep running; the frame frees itself when it finishes.
            p.detached = true;
            p.hasContinuation = false;
            p.detachedIn = DetachTask(h_);
        }
        h_ = {};
    }
    Handle h_;
};

}  // namespace engine
