#pragma once

namespace engine {
namespace lua {
class Registry;
}

// Registers the physics components (BoxCollider, SphereCollider, CapsuleCollider, MeshCollider,
// Rigidbody, CharacterJoint) with the component registry, the physics world with every engine,
// and the script classes (physics_lua.cpp) with the Lua binding layer. Call once at start-up;
// again is harmless.
void RegisterPhysicsModule();
void RegisterPhysicsLua(lua::Registry& r);

}  // namespace engine
