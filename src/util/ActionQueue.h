#pragma once
// Runs steps one after another. Each step is handed a continuation and calls it exactly once
// when it is done, which starts the next step; a delay step waits on the real-time clock. The
// queue is one-shot: when the last step continues, it empties itself.
#include <functional>
#include <memory>
#include <vector>

namespace FPS::Scripts::Utils {

class ActionQueue {
public:
    using Continuation = std::function<void()>;
    using Step = std::function<void(Continuation)>;

    std::vector<Step> actionList;
    int actionIndex = -1;  // the running step; -1 before the start

    ActionQueue() = default;
    // Continuations still held by steps become harmless once the queue is gone.
    ActionQueue(const ActionQueue&) = delete;
    ActionQueue& operator=(const ActionQueue&) = delete;

    void AddAction(Step step);
    // A step that waits `delay` seconds of real time (the time scale has no effect), without
    // holding up the frame loop, then continues on the main thread.
    void AddDelay(float delay);
    // Starts from the first step. Continuations of an earlier start are ignored from now on.
    void QueueStart();
    bool IsFinished() const;

private:
    void Advance();
    Continuation ContinuationFor(unsigned run);

    // Lets continuations tell whether the queue still exists.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    unsigned run_ = 0;
    // A step that continues at once would otherwise nest the next step inside itself; those
    // advances are counted and run one after another instead.
    bool dispatching_ = false;
    int pendingAdvances_ = 0;
};

}  // namespace FPS::Scripts::Utils
