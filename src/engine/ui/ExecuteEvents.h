#pragma once
// Sends a pointer event to its handlers: behaviours that implement the event's interface
// (EventHandlers.h) and are enabled on an active object.
#include <exception>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

struct ExecuteEvents {
    // The nearest object at or above `from` with an enabled behaviour implementing I.
    template <class I>
    static GameObject* GetEventHandler(GameObject* from);
    // Calls fn on every enabled behaviour of `target` implementing I (one that throws is logged
    // and the others still run); false when none implements it.
    template <class I, class Fn>
    static bool Execute(GameObject* target, Fn fn);
    // Execute on GetEventHandler<I>(from); returns the object that handled it, or null.
    template <class I, class Fn>
    static GameObject* ExecuteHierarchy(GameObject* from, Fn fn);
};

template <class I>
GameObject* ExecuteEvents::GetEventHandler(GameObject* from) {
    for (GameObject* go = from; go; go = go->Parent())
        for (const auto& c : go->components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (b && !c->IsDead() && b->isActiveAndEnabled() && dynamic_cast<I*>(b)) return go;
        }
    return nullptr;
}

template <class I, class Fn>
bool ExecuteEvents::Execute(GameObject* target, Fn fn) {
    if (!target || target->IsDead()) return false;
    // Gathered first: a handler may add or remove components.
    std::vector<Ref<Behaviour>> handlers;
    for (const auto& c : target->components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b && !c->IsDead() && b->isActiveAndEnabled() && dynamic_cast<I*>(b)) handlers.emplace_back(b);
    }
    for (const Ref<Behaviour>& h : handlers) {
        Behaviour* b = h.get();
        if (!b || !b->isActiveAndEnabled()) continue;
        try {
            fn(*dynamic_cast<I*>(b));
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
    return !handlers.empty();
}

template <class I, class Fn>
GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* from, Fn fn) {
    GameObject* target = GetEventHandler<I>(from);
    return target && Execute<I>(target, fn) ? target : nullptr;
}

}  // namespace engine
