/*
 * Keeps subscriptions and held events in one State guarded by a single mutex, which the bus owns
 * and handles reach through weak pointers. On the main thread Publish drains the held events and
 * then runs the handlers directly; on another thread it queues the event and posts a task that
 * drains the queue. Handlers run with the mutex released, so they may call back into the bus.
 */
#include "engine/io/EventBus.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

struct EventBus::State {
    struct Subscription {
        int id;
        std::string name;
        // Shared so that a delivery's snapshot keeps the function alive even when the handler
        // unsubscribes itself while running.
        std::shared_ptr<Handler> handler;
    };
    struct Held {
        std::string name;
        std::any payload;
    };
    mutable std::mutex mutex;
    std::vector<Subscription> subs;
    std::vector<Held> pending;
    // Starts at 1 because an id of 0 marks a handle that holds nothing.
    int nextId = 1;
    std::thread::id mainThread = std::this_thread::get_id();

    bool OnMainThread() const {
        std::lock_guard lock(mutex);
        return std::this_thread::get_id() == mainThread;
    }

    void Deliver(const std::string& name, const std::any& payload) {
        // Snapshot first: a handler may subscribe or unsubscribe while we dispatch.
        std::vector<std::pair<int, std::shared_ptr<Handler>>> targets;
        {
            std::lock_guard lock(mutex);
            for (auto& s : subs)
                if (s.name == name) targets.emplace_back(s.id, s.handler);
        }
        for (auto& [id, handler] : targets) {
            // Has takes the mutex again and drops it before the call; the mutex is not recursive,
            // so a handler that subscribes under a held lock would deadlock.
            if (!Has(id)) continue;  // unsubscribed by an earlier handler
            try {
                (*handler)(payload);
            } catch (const std::exception& e) {
                Log::Error("EventBus: a handler of \"" + name + "\" failed: " + e.what());
            } catch (...) {
                Log::Error("EventBus: a handler of \"" + name + "\" failed");
            }
        }
    }

    void Remove(int id) {
        std::lock_guard lock(mutex);
        std::erase_if(subs, [id](const Subscription& s) { return s.id == id; });
    }

    bool Has(int id) const {
        std::lock_guard lock(mutex);
        return std::any_of(subs.begin(), subs.end(), [id](const Subscription& s) { return s.id == id; });
    }

    void DeliverHeld() {
        // Repeats until a swap comes back empty, because events can be queued while a batch runs.
        // With two held and a third arriving meanwhile, the passes take 2, 1 and 0 events.
        for (;;) {
            std::vector<Held> batch;
            {
                std::lock_guard lock(mutex);
                batch.swap(pending);
            }
            if (batch.empty()) return;
            for (auto& e : batch) Deliver(e.name, e.payload);
        }
    }
};

EventBus::EventBus() : state_(std::make_shared<State>()) {}

EventBus& EventBus::Default() {
    static EventBus bus;
    return bus;
}

int EventBus::Subscribe(const std::string& name, Handler handler) {
    std::lock_guard lock(state_->mutex);
    int id = state_->nextId++;
    state_->subs.push_back({id, name, std::make_shared<Handler>(std::move(handler))});
    return id;
}

void EventBus::Unsubscribe(int id) { state_->Remove(id); }

// Zeroing the source's id keeps its destructor from ending the subscription that moved here.
EventBus::Subscription::Subscription(Subscription&& other) noexcept
    : bus_(std::move(other.bus_)), id_(std::exchange(other.id_, 0)) {}

EventBus::Subscription& EventBus::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        Reset();
        bus_ = std::move(other.bus_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void EventBus::Subscription::Reset() {
    // A second call finds id 0 and removes nothing.
    if (auto bus = bus_.lock(); bus && id_) bus->Remove(id_);
    bus_.reset();
    id_ = 0;
}

bool EventBus::Subscription::active() const {
    auto bus = bus_.lock();
    return bus && id_ && bus->Has(id_);
}

void EventBus::Publish(const std::string& name, std::any payload) {
    if (state_->OnMainThread()) {
        state_->DeliverHeld();  // what other threads published earlier goes first
        state_->Deliver(name, payload);
        return;
    }
    {
        std::lock_guard lock(state_->mutex);
        state_->pending.push_back({name, std::move(payload)});
    }
    // Weak, so a waiting task does not prolong the state's life. After three such publishes the
    // first task to run may drain all three events, and the others find the queue empty.
    std::weak_ptr<State> weak = state_;
    Engine::PostToCurrent([weak] {
        if (auto state = weak.lock()) state->DeliverHeld();
    });
}

void EventBus::DeliverPending() { state_->DeliverHeld(); }

size_t EventBus::SubscriberCount(const std::string& name) const {
    std::lock_guard lock(state_->mutex);
    return std::count_if(state_->subs.begin(), state_->subs.end(), [&](auto& s) { return s.name == name; });
}

size_t EventBus::PendingCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->pending.size();
}

// Leaves nextId alone, so a handle from before the clear cannot match a later subscription.
void EventBus::Clear() {
    std::lock_guard lock(state_->mutex);
    state_->subs.clear();
    state_->pending.clear();
}

void EventBus::SetMainThread(std::thread::id id) {
    std::lock_guard lock(state_->mutex);
    state_->mainThread = id;
}

}  // namespace engine
