#pragma once
// State of a subsystem that belongs to the running engine (the physics world, the animators to
// step, the render settings): Engine::Get on the current engine, made on first use and
// destroyed with it (EngineServices.h), so two engines in one process never share it.
//
//   PhysicsWorld& world = EngineLocal<PhysicsWorld>();
#include "engine/core/Engine.h"

namespace engine {

template <class T>
T& EngineLocal() {
    return Engine::Current().Get<T>();
}

}  // namespace engine
