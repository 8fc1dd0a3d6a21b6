/*
 * Holds suspended coroutines in one list per kind of wait and resumes them from the slots the
 * frame loop calls. RunResumptions serves posted functions first, then frame, game-time and
 * real-time waits, then conditions and finally the Soon list. Due entries leave their list before
 * the first of them is resumed, because resumed code may schedule itself into that same list.
 * Frames of detached tasks are kept by address until they finish or DestroyDetached frees them.
 */
#include "engine/async/Scheduler.h"

#include <algorithm>

#include "engine/async/Cancellation.h"
#include "engine/async/FrameLoop.h"

namespace engine {

Scheduler::~Scheduler() = default;

void Scheduler::AtNextFrame(Waiter w, int currentFrame) { nextFrame_.push_back({std::move(w), currentFrame}); }
void Scheduler::AtGameTime(Waiter w, double due) { gameTimed_.push_back({std::move(w), due}); }
void Scheduler::AtRealtime(Waiter w, double due) { realTimed_.push_back({std::move(w), due}); }
void Scheduler::When(Waiter w, std::function<bool()> c) { conditional_.push_back({std::move(w), std::move(c)}); }
void Scheduler::AtEndOfFrame(Waiter w) { endOfFrame_.push_back(std::move(w)); }
void Scheduler::Soon(Waiter w) { soon_.push_back(std::move(w)); }

void Scheduler::Post(std::function<void()> fn) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(fn));
}

size_t Scheduler::PendingCount() const {
    std::lock_guard lock(postedMutex_);
    return nextFrame_.size() + gameTimed_.size() + realTimed_.size() + conditional_.size() + endOfFrame_.size() +
           soon_.size() + posted_.size();
}

namespace {
// Takes out the entries that are due, keeping the rest in order, so that whatever the resumed
// code schedules anew waits for its own turn.
template <class T, class Pred>
std::vector<T> TakeDue(std::vector<T>& list, Pred due) {
    std::vector<T> ready;
    // The kept entries move to the front and the due ones behind split, both in scheduling order.
    // With game time 2 and due times 2, 3, 1, the list keeps 3 and ready becomes 2, 1.
    auto split = std::stable_partition(list.begin(), list.end(), [&](const T& e) { return !due(e); });
    std::move(split, list.end(), std::back_inserter(ready));
    list.erase(split, list.end());
    return ready;
}
}  // namespace

void Scheduler::RunResumptions(int frame, double gameTime, double realtime) {
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard lock(postedMutex_);
        // The functions run after the lock is released, so one may call Post itself; what it posts
        // waits for the next call.
        posted.swap(posted_);
    }
    for (auto& fn : posted) {
        try {
            fn();
        } catch (...) {
            ReportFailure(std::current_exception());
        }
    }
    // Strictly less, so a wait begun in frame 7 ends in frame 8 at the earliest.
    for (auto& e : TakeDue(nextFrame_, [&](const Framed& f) { return f.frame < frame; })) e.w.Resume();
    for (auto& e : TakeDue(gameTimed_, [&](const Timed& t) { return t.due <= gameTime + 1e-9; })) e.w.Resume();
    for (auto& e : TakeDue(realTimed_, [&](const Timed& t) { return t.due <= realtime + 1e-9; })) e.w.Resume();
    ResumeHeldConditions();
    RunSoon();
}

size_t Scheduler::ResumeHeldConditions() {
    // Drop waiters whose frames are gone, resume those whose condition holds.
    std::vector<Conditional> ready;
    for (auto it = conditional_.begin(); it != conditional_.end();) {
        // Tested before the condition is called, since the condition may refer to the destroyed
        // frame.
        if (it->w.life.expired()) {
            it = conditional_.erase(it);
            continue;
        }
        bool holds = false;
        try {
            holds = it->condition();
        } catch (...) {
            // A throwing condition counts as not holding: its waiter stays and is asked again on
            // the next call.
            ReportFailure(std::current_exception());
        }
        if (holds) {
            ready.push_back(std::move(*it));
            it = conditional_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& e : ready) e.w.Resume();
    return ready.size();
}

void Scheduler::RunSoon() {
    // Operations completed this frame; anything they complete in turn runs too.
    while (!soon_.empty()) {
        auto batch = std::move(soon_);
        soon_.clear();
        for (auto& w : batch) w.Resume();
    }
}

size_t Scheduler::ResumeWoken(int passes) {
    size_t resumed = 0;
    for (int i = 0; i < passes; ++i) {
        size_t n = ResumeHeldConditions();
        // Runs even when no condition held, but what it resumes is not counted: passes that resume
        // 2, 1 and 0 conditional waiters return 3.
        RunSoon();
        resumed += n;
        if (n == 0) break;
    }
    return resumed;
}

void Scheduler::RunEndOfFrame() {
    // An end-of-frame wait begun by a resumed waiter goes into the emptied list and stays for the
    // next call.
    auto batch = std::move(endOfFrame_);
    endOfFrame_.clear();
    for (auto& w : batch) w.Resume();
}

// --- Detached tasks ----------------------------------------------------------------------

void Scheduler::AdoptDetached(std::coroutine_handle<> h) { detached_.insert(h.address()); }
void Scheduler::ForgetDetached(std::coroutine_handle<> h) { detached_.erase(h.address()); }

void Scheduler::DestroyDetached() {
    // Destroying one frame may detach others (tasks it was awaiting); repeat until none is left.
    while (!detached_.empty()) {
        void* addr = *detached_.begin();
        // Erased before the frame is destroyed, since destroy() may insert into the set.
        detached_.erase(detached_.begin());
        std::coroutine_handle<>::from_address(addr).destroy();
    }
}

Scheduler* DetachTask(std::coroutine_handle<> h) {
    FrameLoop* loop = RunningLoop();
    if (!loop) {
        h.destroy();
        return nullptr;
    }
    Scheduler& scheduler = loop->scheduler();
    scheduler.AdoptDetached(h);
    return &scheduler;
}

void ReportUnobservedTaskException(std::exception_ptr e) {
    // A cancelled task nobody waits for has simply ended.
    try {
        std::rethrow_exception(e);
    } catch (const TaskCancelled&) {
    } catch (...) {
        ReportFailure(std::current_exception());
    }
}

}  // namespace engine
