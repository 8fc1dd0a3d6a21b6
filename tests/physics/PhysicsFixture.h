#pragma once
// An engine with the physics and rendering modules, a scratch content folder, the error lines
// of the test, and shorthands for putting colliders into the scene.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "support/WorldFixture.h"

namespace vtest {

class PhysicsTest : public WorldTest {
protected:
    void SetUp() override {
        engine::RegisterPhysicsModule();  // before the engine is made: its start-up hook
        WorldTest::SetUp();
    }

    // A new root object at `position` on `layer` with a component C.
    template <class C>
    C* Put(const std::string& name, engine::Vector3 position, int layer = 0) {
        auto* go = engine::GameObject::Create(name);
        go->layer = layer;
        go->transform()->set_position(position);
        return go->AddComponent<C>();
    }

    // A ray straight down onto (x, z) from y = 10.
    static engine::Ray Down(float x, float z) { return engine::Ray({x, 10, z}, engine::Vector3::down()); }

    // The distance to the nearest hit along `ray`, or -1 for none.
    static float HitDistance(const engine::Ray& ray) {
        engine::RaycastHit hit;
        return engine::Physics::Raycast(ray, &hit) ? hit.distance : -1.0f;
    }
};

}  // namespace vtest
