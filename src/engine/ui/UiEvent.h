#pragma once
// The event a UI control raises (a button's click): listeners added in code, and calls stored
// in content ("persistent calls": a behaviour and the name of one of its message handlers,
// Behaviour::RegisterMessage, with a text argument). Persistent calls run first, then the
// code listeners, each in the order they were added.
//
// In content:  "onClick": [ {"target": {"ref": "panel", "component": "ZavSdkDemo"},
//                            "method": "OnRewardAdClick", "argument": ""} ]
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

struct PersistentCall {
    Ref<Behaviour> target;
    std::string method;
    std::string argument;
};

class UiEvent {
public:
    // Returns an id for RemoveListener.
    int AddListener(std::function<void()> listener);
    bool RemoveListener(int id);
    // Removes the code listeners; persistent calls stay, as they belong to the content.
    void RemoveAllListeners();
    size_t listenerCount() const { return listeners_.size(); }

    // Runs every persistent call and listener. A call whose target is gone or has no such
    // handler is logged as a warning; a listener that throws is logged and the rest still run.
    void Invoke() const;

    std::vector<PersistentCall> persistentCalls;

private:
    struct Entry {
        int id;
        std::function<void()> fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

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

// In content a UiEvent is its list of persistent calls.
template <>
struct FieldCodec<UiEvent> {
    static void Read(const Json& j, UiEvent& out, ReadContext& ctx) {
        FieldCodec<std::vector<PersistentCall>>::Read(j, out.persistentCalls, ctx);
    }
    static Json Write(const UiEvent& e, WriteContext& ctx) {
        return FieldCodec<std::vector<PersistentCall>>::Write(e.persistentCalls, ctx);
    }
};

}  // namespace engine
