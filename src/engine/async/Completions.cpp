#include "engine/async/Completions.h"

#include <algorithm>
#include <vector>

#include "engine/async/Routine.h"

namespace engine {

void CompletionTicket::MarkReady() {
    std::lock_guard lock(sync_->mutex);
    ready_ = true;
    sync_->readyChanged.notify_all();
}

Completions::Completions() = default;

Completions::~Completions() {
    // Work still running keeps its ticket alive; it may mark it ready after the engine is gone.
    pending_.clear();
}

std::shared_ptr<CompletionTicket> Completions::Issue(int currentFrame, std::function<void()> onDelivered) {
    auto ticket = std::make_shared<CompletionTicket>();
    ticket->sync_ = sync_;
    ticket->due_ = currentFrame + 1;
    ticket->order_ = nextOrder_++;
    ticket->onDelivered_ = std::move(onDelivered);
    pending_.push_back(ticket);
    return ticket;
}

void CompletionTicket::Withdraw() {
    if (delivered_) return;
    withdrawn_ = true;
    onDelivered_ = nullptr;
}

bool Completions::WaitForReady(int frame, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(sync_->mutex);
    auto anyReady = [this] {
        for (const auto& t : pending_)
            if (!t->withdrawn_ && t->ready_) return true;
        return false;
    };
    // Withdrawn tickets are never ready; a ticket issued during `frame` is due after it.
    bool startedThisFrame = std::any_of(pending_.begin(), pending_.end(),
                                        [frame](const auto& t) { return !t->withdrawn_ && t->due_ > frame; });
    if (!startedThisFrame) return anyReady();
    return sync_->readyChanged.wait_until(lock, deadline, anyReady);
}

size_t Completions::Deliver(int frame, bool fixedStep, size_t limit) {
    if (pending_.empty()) return 0;
    std::vector<std::shared_ptr<CompletionTicket>> handed;
    {
        std::unique_lock lock(sync_->mutex);
        // Tickets are due in issue order, so the first one not due ends a fixed-step pass.
        for (auto it = pending_.begin(); it != pending_.end();) {
            CompletionTicket& t = **it;
            if (t.withdrawn_) {
                it = pending_.erase(it);
                continue;
            }
            if (fixedStep) {
                if (t.due_ > frame) break;
                sync_->readyChanged.wait(lock, [&t] { return t.ready_; });
            } else if (!t.ready_) {
                ++it;
                continue;
            } else if (handed.size() >= limit) {
                break;
            }
            handed.push_back(std::move(*it));
            it = pending_.erase(it);
        }
    }
    // Outside the lock and after the pass: a delivery may start new work.
    for (auto& t : handed) t->delivered_ = true;
    for (auto& t : handed) {
        auto fn = std::move(t->onDelivered_);
        if (!fn) continue;
        try {
            fn();
        } catch (...) {
            ReportRoutineException(std::current_exception());
        }
    }
    return handed.size();
}

}  // namespace engine
