#pragma once
// The events UI controls raise: a button's click (UiEvent), a slider's new value
// (UiEventOf<float>), a toggle's new state (UiEventOf<bool>). Two kinds of subscriber:
// listeners added in code, and calls stored in content ("persistent calls": a behaviour and the
// name of one of its message handlers, Behaviour::RegisterMessage, with a text argument).
// Persistent calls run first, then the code listeners, each in the order they were added. A
// persistent call on an event that carries a value and whose argument is empty receives the
// value as text ("0.5", "true").
//
// In content:  "onClick": [ {"target": {"ref": "panel", "component": "ZavSdkDemo"},
//                            "method": "OnRewardAdClick", "argument": ""} ]
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/math/Vector.h"

namespace engine {

struct PersistentCall {
    Ref<Behaviour> target;
    std::string method;
    std::string argument;
};

namespace detail {
// The value an event carries, as a persistent call receives it.
std::string UiEventArgumentText();
std::string UiEventArgumentText(float v);
std::string UiEventArgumentText(bool v);
std::string UiEventArgumentText(Vector2 v);
// Runs the persistent calls; a call whose target is gone or has no such handler is logged as a
// warning and a handler that throws is logged, and the rest still run.
void InvokePersistentCalls(const std::vector<PersistentCall>& calls, const std::string& valueText);
// Logs a listener's exception.
void ReportListenerFailure(std::exception_ptr e);
}  // namespace detail

template <class... A>
class UiEventOf {
public:
    using Listener = std::function<void(A...)>;

    // Returns an id for RemoveListener. `key` identifies the listener for RemoveListenerByKey
    // (a script's function); null when the caller keeps the id instead.
    int AddListener(Listener listener, const void* key = nullptr) {
        int id = nextId_++;
        if (listener) listeners_.push_back({id, key, std::move(listener)});
        return id;
    }
    bool RemoveListener(int id) {
        return std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; }) > 0;
    }
    // Removes every listener added with `key`.
    bool RemoveListenerByKey(const void* key) {
        return key && std::erase_if(listeners_, [key](const Entry& e) { return e.key == key; }) > 0;
    }
    // Removes the code listeners; persistent calls stay, as they belong to the content.
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    int GetPersistentEventCount() const { return static_cast<int>(persistentCalls.size()); }

    // Runs every persistent call and listener. A listener that throws is logged and the rest
    // still run.
    void Invoke(A... args) const {
        // Copies: a handler may change the listeners or destroy the control.
        if (!persistentCalls.empty()) {
            std::vector<PersistentCall> calls = persistentCalls;
            detail::InvokePersistentCalls(calls, detail::UiEventArgumentText(args...));
        }
        if (listeners_.empty()) return;
        std::vector<Entry> listeners = listeners_;
        for (const auto& entry : listeners) {
            try {
                entry.fn(args...);
            } catch (...) {
                detail::ReportListenerFailure(std::current_exception());
            }
        }
    }

    std::vector<PersistentCall> persistentCalls;

private:
    struct Entry {
        int id;
        const void* key;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

using UiEvent = UiEventOf<>;

template <>
struct FieldCodec<PersistentCall> {
    static void Read(const Json& j, PersistentCall& out, ReadContext& ctx) {
        if (!j.is_object()) ctx.Fail("expected a call {\"target\", \"method\", \"argument\"}, got " + j.dump());
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "target" && it.key() != "method" && it.key() != "argument")
                ctx.Fail("unknown key '" + it.key() + "' in a persistent call");
        if (!j.contains("method")) ctx.Fail("a persistent call needs a \"method\"");
        FieldCodec<std::string>::Read(j["method"], out.method, ctx);
        if (j.contains("argument")) FieldCodec<std::string>::Read(j["argument"], out.argument, ctx);
        FieldCodec<Ref<Behaviour>>::Read(j.contains("target") ? j["target"] : Json(nullptr), out.target, ctx);
    }
    static Json Write(const PersistentCall& c, WriteContext& ctx) {
        return Json{{"target", FieldCodec<Ref<Behaviour>>::Write(c.target, ctx)},
                    {"method", c.method},
                    {"argument", c.argument}};
    }
};

// In content an event is its list of persistent calls.
template <class... A>
struct FieldCodec<UiEventOf<A...>> {
    static void Read(const Json& j, UiEventOf<A...>& out, ReadContext& ctx) {
        FieldCodec<std::vector<PersistentCall>>::Read(j, out.persistentCalls, ctx);
    }
    static Json Write(const UiEventOf<A...>& e, WriteContext& ctx) {
        return FieldCodec<std::vector<PersistentCall>>::Write(e.persistentCalls, ctx);
    }
};

}  // namespace engine
