#pragma once
// Work that would hold up a frame (hashing, writing and flushing files, unpacking) runs on a
// worker thread; the task that awaits it resumes on the main thread at the frame start the
// engine's completions choose (see Completions.h): deterministic with the fixed step.
//
//   auto staged = engine::InBackground([files] { return WriteAll(files); });
//   Result r = co_await staged;   // rethrows what the work threw
//
// The work must not touch game state (objects, scenes, services): it gets copies or data it
// owns and hands a result back. Without a running engine the work runs at once on the caller's
// thread.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/async/Awaiters.h"
#include "engine/async/Completions.h"

namespace engine {

// Runs `job` on one of the process's background threads (a small pool, joined at exit).
void PostToWorker(std::function<void()> job);

template <class T>
class BackgroundWork {
    struct State {
        std::function<T()> work;
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
        std::exception_ptr error;
        std::shared_ptr<CompletionTicket> ticket;
        void Run() {
            try {
                if constexpr (std::is_void_v<T>) {
                    work();
                    value = true;
                } else {
                    value = work();
                }
            } catch (...) {
                error = std::current_exception();
            }
        }
    };

public:
    explicit BackgroundWork(std::function<T()> work) : state_(std::make_shared<State>()) {
        state_->work = std::move(work);
    }
    bool await_ready() {
        Completions* gate = CurrentCompletions();
        if (gate) return false;
        state_->Run();
        return true;
    }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        auto st = state_;
        st->ticket = CurrentCompletions()->Issue(CurrentFrame());
        PostToWorker([st] {
            st->Run();
            st->ticket->MarkReady();
        });
        CurrentScheduler().When(Waiter::Of(h), [st] { return st->ticket->delivered(); });
    }
    T await_resume() {
        if (state_->error) std::rethrow_exception(state_->error);
        if constexpr (!std::is_void_v<T>) return std::move(*state_->value);
    }

private:
    std::shared_ptr<State> state_;
};

template <class F>
auto InBackground(F&& work) {
    using T = std::invoke_result_t<F&>;
    return BackgroundWork<T>(std::function<T()>(std::forward<F>(work)));
}

}  // namespace engine
