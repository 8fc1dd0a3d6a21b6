#pragma once
// A process-wide publish/subscribe bus keyed by event name. Handlers always run on the bus's
// main thread (the thread that made it, see SetMainThread):
// - a publish from the main thread delivers at once, after anything still held for delivery;
// - a publish from another thread is held by the bus and handed to the running engine, which
//   delivers it in its next resumption slot;
// - with no engine running, an event published from another thread stays held until the main
//   thread publishes again or calls DeliverPending. It is never delivered on the publishing
//   thread.
#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class EventBus {
public:
    using Handler = std::function<void(const std::any& payload)>;
    class Subscription;

    EventBus();
    static EventBus& Default();

    // Returns an id for Unsubscribe. Handlers of one name run in subscription order.
    int Subscribe(const std::string& name, Handler handler);
    // A handler for payloads of type T; payloads of another type are not passed to it.
    template <class T>
    int SubscribeTyped(const std::string& name, std::function<void(const T&)> handler) {
        return Subscribe(name, [h = std::move(handler)](const std::any& payload) {
            if (auto* value = std::any_cast<T>(&payload)) h(*value);
        });
    }
    void Unsubscribe(int id);
    // A typed handler held by a handle: it stays subscribed while the handle lives, and the
    // handle only ever unsubscribes it from this bus (another bus's subscription with the same
    // id is never touched, and a bus that is gone is simply left alone).
    template <class T>
    Subscription Listen(const std::string& name, std::function<void(const T&)> handler);

    // Delivers the payload to every current subscriber of the name. A handler that throws is
    // reported to the log and does not keep the others from their delivery. Any thread.
    void Publish(const std::string& name, std::any payload);
    // Delivers the events other threads published that are still held (main thread only).
    void DeliverPending();

    size_t SubscriberCount(const std::string& name) const;
    size_t PendingCount() const;
    // Drops every subscription and every held event (tests, shutdown).
    void Clear();
    // The thread that handlers run on; the thread that made the bus by default.
    void SetMainThread(std::thread::id id);

private:
    // Shared with the deliveries handed to the engine, which may run after the bus is gone.
    struct State;
    std::shared_ptr<State> state_;
};

// One subscription on the bus that gave it; ends when the handle ends, is reset or is replaced
// by another (move-assignment).
class EventBus::Subscription {
public:
    Subscription() = default;
    ~Subscription() { Reset(); }
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void Reset();
    // Whether the handler is still subscribed (its bus alive and not cleared since).
    bool active() const;

private:
    friend class EventBus;
    Subscription(const std::shared_ptr<State>& bus, int id) : bus_(bus), id_(id) {}
    std::weak_ptr<State> bus_;
    int id_ = 0;
};

template <class T>
EventBus::Subscription EventBus::Listen(const std::string& name, std::function<void(const T&)> handler) {
    return Subscription(state_, SubscribeTyped<T>(name, std::move(handler)));
}

}  // namespace engine
