#pragma once
// State of a subsystem that belongs to one engine (the physics world, the animators to step, the
// render settings): made on first use for the current engine and freed with it, so two engines
// in one process never share it.
//
//   struct PhysicsWorld {
//       static constexpr FrameSlot kSlot = FrameSlot::FixedStep;
//       explicit PhysicsWorld(Engine& engine);
//       void OnFrameSlot();                       // called in kSlot every frame (or fixed step)
//   };
//   PhysicsWorld& world = EngineLocal<PhysicsWorld>();
//
// The engine's hook in kSlot holds the only strong reference, so the state lives exactly as long
// as the engine's hooks: after every object of the engine is gone.
#include <map>
#include <memory>

#include "engine/core/Engine.h"

namespace engine {

template <class T>
T& EngineLocal() {
    static std::map<const Engine*, std::weak_ptr<T>> registry;
    Engine& engine = Engine::Current();
    if (auto it = registry.find(&engine); it != registry.end())
        if (auto held = it->second.lock()) return *held;
    auto made = std::make_shared<T>(engine);
    T* raw = made.get();
    engine.AddHook(T::kSlot, [made] { made->OnFrameSlot(); });
    registry[&engine] = made;
    // Forget engines that are gone; an address may come back for a new engine.
    std::erase_if(registry, [](const auto& entry) { return entry.second.expired(); });
    return *raw;
}

}  // namespace engine
