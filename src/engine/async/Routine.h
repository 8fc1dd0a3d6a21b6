#pragma once
// Frame-stepped routines owned by a behaviour (StartCoroutine). A routine runs at once until
// its first wait, is resumed by the frame loop, and ends with its behaviour; its frame is
// destroyed on every exit path, so the destructors of its locals always run.
//
// A routine may end itself while it runs (it deactivates or destroys its own object, or stops
// its own routines): its frame cannot be destroyed under its feet, so it is only marked
// stopped, runs on to its next wait and is destroyed there instead of suspending.
#include <coroutine>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/async/AwaiterOf.h"
#include "engine/async/Scheduler.h"

namespace engine {

class Behaviour;
void ReportRoutineException(std::exception_ptr e);

// What a routine's frame and its owner both see: whether the frame is executing right now,
// and whether it was stopped meanwhile.
struct RoutineControl {
    bool running = false;
    bool stopped = false;
};

struct RoutineState {
    std::coroutine_handle<> handle;
    RoutineControl* control = nullptr;  // lives in the routine's frame, valid while `handle` is
    Behaviour* owner = nullptr;
    bool finished = false;
    ~RoutineState() {
        if (!handle || finished) return;
        if (control && control->running) {
            control->stopped = true;  // destroyed by the routine itself at its next wait
        } else {
            handle.destroy();
        }
    }
    void Finish();  // called by the routine's last step
};

namespace detail {

// Wraps every wait of a routine: marks the frame not running while it waits, running again
// when it resumes, and destroys a frame stopped during its last run instead of suspending it.
template <class Inner, class Promise>
struct RoutineWait {
    Inner inner;
    bool await_ready() {
        if (Control().stopped) return false;
        return inner.await_ready();
    }
    auto await_suspend(std::coroutine_handle<Promise> h) {
        using Result = decltype(inner.await_suspend(h));
        RoutineControl& control = h.promise().control;
        control.running = false;
        if (control.stopped) {
            h.destroy();  // nothing of this frame (this awaiter included) is touched afterwards
            if constexpr (std::is_same_v<Result, void>) {
                return;
            } else if constexpr (std::is_same_v<Result, bool>) {
                return true;
            } else {
                return Result(std::noop_coroutine());
            }
        } else if constexpr (std::is_same_v<Result, bool>) {
            bool suspend = inner.await_suspend(h);
            if (!suspend) control.running = true;
            return suspend;
        } else {
            return inner.await_suspend(h);
        }
    }
    decltype(auto) await_resume() {
        handle_.promise().control.running = true;
        return inner.await_resume();
    }
    std::coroutine_handle<Promise> handle_;
    RoutineControl& Control() { return handle_.promise().control; }
};

}  // namespace detail

class [[nodiscard]] Routine {
public:
    struct promise_type : PromiseBase {
        std::weak_ptr<RoutineState> state;
        RoutineControl control;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        struct Initial {
            promise_type* promise;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept { promise->control.running = true; }
        };
        Initial initial_suspend() noexcept { return {this}; }
        struct Final {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto state = h.promise().state.lock();
                h.destroy();
                if (state) {
                    state->handle = {};
                    state->control = nullptr;
                    state->finished = true;
                    state->Finish();
                }
            }
            void await_resume() const noexcept {}
        };
        Final final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { ReportRoutineException(std::current_exception()); }

        template <class A>
        auto await_transform(A&& awaitable) {
            using Inner = decltype(detail::AwaiterOf(std::forward<A>(awaitable)));
            return detail::RoutineWait<Inner, promise_type>{detail::AwaiterOf(std::forward<A>(awaitable)),
                                                            std::coroutine_handle<promise_type>::from_promise(*this)};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() { return std::exchange(h_, {}); }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// Identifies a started routine; harmless once the routine has ended.
struct RoutineHandle {
    std::weak_ptr<RoutineState> state;
    bool running() const {
        auto s = state.lock();
        return s && !s->finished;
    }
};

}  // namespace engine
