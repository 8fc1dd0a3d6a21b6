#pragma once
// A process-wide publish/subscribe bus keyed by event name. Handlers always run on the main
// thread: a publish from the main thread delivers at once, one from another thread is handed to
// the frame loop and delivered in the next resumption slot.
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

    // Delivers the payload to every current subscriber of the name. A handler that throws is
    // reported to the log and does not keep the others from their delivery.
    void Publish(const std::string& name, std::any payload);

    size_t SubscriberCount(const std::string& name) const;
    // Drops every subscription (tests, shutdown).
    void Clear();
    // The thread that handlers run on; the thread that first used the bus by default.
    void SetMainThread(std::thread::id id);

private:
    void Deliver(const std::string& name, const std::any& payload);

    struct Subscription {
        int id;
        std::string name;
        std::shared_ptr<Handler> handler;
    };
    mutable std::mutex mutex_;
    std::vector<Subscription> subs_;
    int nextId_ = 1;
    std::thread::id mainThread_ = std::this_thread::get_id();
};

}  // namespace engine
