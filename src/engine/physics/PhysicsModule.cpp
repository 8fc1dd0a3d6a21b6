/*
 * Plugs physics into the engine at three points: a startup hook that asks for the current
 * PhysicsWorld, component types registered under their names, and a callback for the Lua classes.
 */
#include "engine/physics/PhysicsModule.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/lua/Registrations.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void RegisterPhysicsModule() {
    // Every engine steps its physics world in the fixed-step slot from its first frame.
    Engine::AddStartupHook([](Engine&) { PhysicsWorld::Current(); });
    auto& registry = ComponentRegistry::Instance();
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<MeshCollider>("MeshCollider");
    registry.Register<Rigidbody>("Rigidbody");
    // Joint itself is abstract, so only this concrete type is registered; it passes on the base
    // settings through Joint::Fields.
    registry.Register<CharacterJoint>("CharacterJoint");
    lua::AddRegistration("physics", &RegisterPhysicsLua);
}

}  // namespace engine
