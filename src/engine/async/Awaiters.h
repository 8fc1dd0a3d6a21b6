#pragma once
// What a task or routine can wait for: the next frame, the end of the frame, a delay in game
// or real time, a condition checked once per frame, and engine operations.
#include <coroutine>
#include <functional>

#include "engine/async/Scheduler.h"

namespace engine {

Scheduler& CurrentScheduler();
int CurrentFrame();
double CurrentGameTime();
double CurrentRealtime();
// True while the running engine follows the wall clock (completions handed over when ready).
bool CurrentWallClock();

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        CurrentScheduler().AtNextFrame(Waiter::Of(h), CurrentFrame());
    }
    void await_resume() const noexcept {}
};
using WaitForNextFrame = NextFrame;

// The next frame, or with the wall clock as soon as `news` holds if that is sooner: a poll loop
// (`while (!done) { report; co_await NextFrameOr{...}; }`) whose answer is handed over late in
// a frame goes on in that frame. With the fixed step it is NextFrame, so it resumes exactly
// where NextFrame would.
struct NextFrameOr {
    std::function<bool()> news;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        if (!CurrentWallClock()) return CurrentScheduler().AtNextFrame(Waiter::Of(h), CurrentFrame());
        CurrentScheduler().When(Waiter::Of(h), [frame = CurrentFrame(), news = news] {
            return CurrentFrame() > frame || news();
        });
    }
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        CurrentScheduler().AtEndOfFrame(Waiter::Of(h));
    }
    void await_resume() const noexcept {}
};

// Waits `seconds` of scaled game time (it stands still while the time scale is 0).
struct WaitForSeconds {
    double seconds;
    explicit WaitForSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        CurrentScheduler().AtGameTime(Waiter::Of(h), CurrentGameTime() + seconds);
    }
    void await_resume() const noexcept {}
};
using Delay = WaitForSeconds;

// Waits `seconds` of unscaled real time.
struct WaitForSecondsRealtime {
    double seconds;
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        CurrentScheduler().AtRealtime(Waiter::Of(h), CurrentRealtime() + seconds);
    }
    void await_resume() const noexcept {}
};

// Waits until the condition holds; checked once per frame (and at once).
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        CurrentScheduler().When(Waiter::Of(h), condition);
    }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return !condition(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        auto c = condition;
        CurrentScheduler().When(Waiter::Of(h), [c] { return !c(); });
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
