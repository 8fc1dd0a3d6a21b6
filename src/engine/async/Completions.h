#pragma once
// When work finished off the main thread becomes visible to the game. Work started on the main
// thread (a web request, a file load, a job on a worker thread) takes a ticket; whoever does the
// work marks the ticket ready from any thread; the frame loop hands tickets over at the start of
// a frame, always in the order they were issued.
//
//   fixed step   a ticket is due at the frame after the one that issued it. At that frame's
//                start the loop waits for the real work if it is not finished yet, so every
//                completion lands on the same frame in every run, however fast the machine,
//                the disk or the network.
//   wall clock   (`vantage run --realtime`) a ticket is handed over at the first frame start
//                after it became ready. Within a short budget from the frame's start the frame
//                also keeps handing tickets over as they become ready, waiting for work started
//                in that frame, and the tasks waiting for them go on in the same frame
//                (Engine::completionBudget), so a chain of quick steps (a request, its answer,
//                the next request) need not cost a frame each.
//
// Without a running engine (tools, benchmarks without a frame loop) there are no tickets: the
// work is visible as soon as it is ready.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace engine {

class Completions;

class CompletionTicket {
public:
    // Main thread: handed over to the game (never true for a withdrawn ticket).
    bool delivered() const { return delivered_; }
    int dueFrame() const { return due_; }
    // Any thread: the real work is finished; the ticket may be handed over from now on.
    void MarkReady();
    // Main thread: the work was abandoned (a request destroyed early); the ticket is neither
    // waited for nor delivered. Safe after the engine that issued it is gone.
    void Withdraw();

private:
    friend class Completions;
    struct Sync {
        std::mutex mutex;
        std::condition_variable readyChanged;
    };
    std::shared_ptr<Sync> sync_;
    bool ready_ = false;      // guarded by sync_->mutex
    bool withdrawn_ = false;  // main thread
    bool delivered_ = false;  // main thread
    int due_ = 0;
    uint64_t order_ = 0;
    std::function<void()> onDelivered_;
};

class Completions {
public:
    Completions();
    ~Completions();
    Completions(const Completions&) = delete;
    Completions& operator=(const Completions&) = delete;

    // Main thread, during frame `currentFrame`. `onDelivered` runs on the main thread when the
    // ticket is handed over (a worker's result moving into game state).
    std::shared_ptr<CompletionTicket> Issue(int currentFrame, std::function<void()> onDelivered = {});
    // The frame loop, at the start of `frame`. With `fixedStep`, every ticket due by then is
    // waited for and delivered; otherwise only those already ready.
    // Returns how many tickets were handed over. Without `fixedStep`, at most `limit` of the
    // ready ones (the rest stay ready for the next call).
    size_t Deliver(int frame, bool fixedStep, size_t limit = SIZE_MAX);
    // Main thread, wall clock, during `frame`: true when a pending ticket is ready. While none
    // is, it waits until one is or `deadline` passes, but only for work started during `frame`
    // itself (the next step of a chain just begun): work started earlier (a long save, a large
    // download) is not waited for, so the frames it spans stay short.
    bool WaitForReady(int frame, std::chrono::steady_clock::time_point deadline);

    // Tickets issued and not delivered yet.
    size_t PendingCount() const { return pending_.size(); }

private:
    std::shared_ptr<CompletionTicket::Sync> sync_ = std::make_shared<CompletionTicket::Sync>();
    std::deque<std::shared_ptr<CompletionTicket>> pending_;  // issue order
    uint64_t nextOrder_ = 0;
};

// The running engine's gate; null when no engine is running.
Completions* CurrentCompletions();

}  // namespace engine
