#pragma once
// Where suspended coroutines wait for the frame loop. Everything here is main-thread only,
// except Post, which any thread may call.
#include <coroutine>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace engine {

// Every coroutine frame of the engine owns one of these; waiters hold a weak reference so a
// frame destroyed while waiting (a stopped routine) is simply skipped.
struct PromiseBase {
    std::shared_ptr<int> life = std::make_shared<int>(0);
};

struct Waiter {
    std::coroutine_handle<> handle;
    std::weak_ptr<int> life;
    template <class P>
    static Waiter Of(std::coroutine_handle<P> h) {
        return {h, h.promise().life};
    }
    // Resumes the frame unless it has been destroyed meanwhile.
    void Resume() const {
        if (auto keep = life.lock()) handle.resume();
    }
};

class Scheduler {
public:
    ~Scheduler();
    void AtNextFrame(Waiter w, int currentFrame);
    void AtGameTime(Waiter w, double dueTime);
    void AtRealtime(Waiter w, double dueRealtime);
    void When(Waiter w, std::function<bool()> condition);
    void AtEndOfFrame(Waiter w);
    // Resumes in this frame's resumption slot (or at once if that slot is running).
    void Soon(Waiter w);
    // Runs a function on the main thread in the next resumption slot. Thread-safe.
    void Post(std::function<void()> fn);

    // The frame loop's resumption slot.
    void RunResumptions(int frame, double gameTime, double realtime);
    // Wall clock, after I/O handed over late in the frame (see Completions.h): resumes the
    // waiters whose condition now holds and what they complete in turn, again while a pass
    // resumed something (a resumed task may fulfil another's condition), at most `passes`
    // times. Frame- and time-based waits are left to their own slot. Returns how many resumed.
    size_t ResumeWoken(int passes);
    // The frame loop's end-of-frame slot.
    void RunEndOfFrame();
    size_t PendingCount() const;

    // Tasks whose owner let go before they finished (they run on and free themselves at their
    // end). Each engine's scheduler keeps its own, and the engine destroys what is left of them
    // when it stops: another engine's tasks are never touched.
    void AdoptDetached(std::coroutine_handle<> h);
    void ForgetDetached(std::coroutine_handle<> h);
    void DestroyDetached();
    size_t DetachedCount() const { return detached_.size(); }

private:
    struct Timed {
        Waiter w;
        double due;
    };
    struct Conditional {
        Waiter w;
        std::function<bool()> condition;
    };
    struct Framed {
        Waiter w;
        int frame;
    };
    size_t ResumeHeldConditions();
    void RunSoon();
    std::vector<Framed> nextFrame_;
    std::vector<Timed> gameTimed_;
    std::vector<Timed> realTimed_;
    std::vector<Conditional> conditional_;
    std::vector<Waiter> endOfFrame_;
    std::vector<Waiter> soon_;
    std::set<void*> detached_;
    mutable std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
};

// A task whose owner let go before it finished: kept by the running engine's scheduler, which
// is returned (null with no engine running: the frame is destroyed at once, nothing could
// resume it).
Scheduler* DetachTask(std::coroutine_handle<> h);

}  // namespace engine
