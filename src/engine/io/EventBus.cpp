/*
 * Keeps a mutex-guarded list of named handlers and calls those whose name matches a published
 * event. Publish delivers at once on the registered main thread, or on the calling thread when no
 * engine is current; otherwise it posts the delivery to the engine's scheduler. The mutex is not
 * held while a handler runs, so handlers may call back into the bus.
 */
#include "engine/io/EventBus.h"

#include <algorithm>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

EventBus& EventBus::Default() {
    static EventBus bus;
    return bus;
}

int EventBus::Subscribe(const std::string& name, Handler handler) {
    std::lock_guard lock(mutex_);
    int id = nextId_++;
    subs_.push_back({id, name, std::make_shared<Handler>(std::move(handler))});
    return id;
}

void EventBus::Unsubscribe(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(subs_, [id](const Subscription& s) { return s.id == id; });
}

void EventBus::Publish(const std::string& name, std::any payload) {
    std::thread::id main;
    {
        std::lock_guard lock(mutex_);
        main = mainThread_;
    }
    if (std::this_thread::get_id() == main || !Engine::HasCurrent()) {
        Deliver(name, payload);
        return;
    }
    // The task carries its own copies of the name and payload, since Publish returns before it
    // runs. Subscribers are looked up at delivery, not at publish time.
    Engine::Current().scheduler().Post(
        [this, name, p = std::move(payload)] { Deliver(name, p); });
}

void EventBus::Deliver(const std::string& name, const std::any& payload) {
    // Snapshot first: a handler may subscribe or unsubscribe while we dispatch.
    std::vector<std::pair<int, std::shared_ptr<Handler>>> targets;
    {
        std::lock_guard lock(mutex_);
        for (auto& s : subs_)
            if (s.name == name) targets.emplace_back(s.id, s.handler);
    }
    for (auto& [id, handler] : targets) {
        // Checked again before each call, so a handler removed earlier in this round is skipped.
        // The shared pointer keeps a handler alive even if it unsubscribes itself while running.
        bool stillSubscribed;
        {
            std::lock_guard lock(mutex_);
            stillSubscribed = std::any_of(subs_.begin(), subs_.end(), [id = id](auto& s) { return s.id == id; });
        }
        if (!stillSubscribed) continue;
        try {
            (*handler)(payload);
        } catch (const std::exception& e) {
            Log::Error("EventBus: a handler of \"" + name + "\" failed: " + e.what());
        } catch (...) {
            Log::Error("EventBus: a handler of \"" + name + "\" failed");
        }
    }
}

size_t EventBus::SubscriberCount(const std::string& name) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (auto& s : subs_)
        if (s.name == name) ++n;
    return n;
}

void EventBus::Clear() {
    std::lock_guard lock(mutex_);
    subs_.clear();
}

void EventBus::SetMainThread(std::thread::id id) {
    std::lock_guard lock(mutex_);
    mainThread_ = id;
}

}  // namespace engine
