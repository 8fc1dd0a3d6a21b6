#pragma once
// Frame-stepped routines owned by a behaviour (StartCoroutine). A routine runs at once until
// its first wait, is resumed by the frame loop, and ends with its behaviour; its frame is
// destroyed on every exit path, so the destructors of its locals always run.
#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

#include "engine/async/Scheduler.h"

namespace engine {

class Behaviour;
void ReportRoutineException(std::exception_ptr e);

struct RoutineState {
    std::coroutine_handle<> handle;
    Behaviour* owner = nullptr;
    bool finished = false;
    ~RoutineState() {
        if (handle && !finished) handle.destroy();
    }
    void Finish();  // called by the routine's last step
};

class [[nodiscard]] Routine {
public:
    struct promise_type : PromiseBase {
        std::weak_ptr<RoutineState> state;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct Final {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto state = h.promise().state.lock();
                h.destroy();
                if (state) {
                    state->handle = {};
                    state->finished = true;
                    state->Finish();
                }
            }
            void await_resume() const noexcept {}
        };
        Final final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { ReportRoutineException(std::current_exception()); }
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
