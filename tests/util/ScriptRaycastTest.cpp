// The scripts' all-hits raycast: every collider within 2000 units nearest first, with the physics
// defaults for layers and triggers, and the hits' colliders reachable from Lua.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/lua/Registrations.h"
#include "engine/lua/State.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/physics/Rigidbody.h"
#include "physics/PhysicsFixture.h"
#include "util/script/ExtendFunction.h"
#include "util/script/ScriptHelpersModule.h"

using namespace engine;

namespace {

class ScriptRaycast : public vtest::PhysicsTest {
protected:
    // Boxes one unit deep along +Z, made in an order unlike their distances: each one's near face
    // is at the given distance from the origin.
    BoxCollider* BoxAt(const std::string& name, float nearFace, int layer = 0) {
        return Put<BoxCollider>(name, {0, 0, nearFace + 0.5f}, layer);
    }
    static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> names;
        for (const RaycastHit& h : hits) names.push_back(h.collider()->gameObject()->name());
        return names;
    }
    static Ray Forward() { return Ray({0, 0, 0}, Vector3::forward()); }
};

TEST_F(ScriptRaycast, HitsComeNearestFirstWithinTheLimitAndTheDefaultFilters) {
    BoxAt("at5", 5);
    BoxAt("at1", 1);
    BoxAt("at3", 3);
    BoxAt("trigger", 4)->set_isTrigger(true);   // triggers are hit by default
    BoxAt("disabled", 2)->set_enabled(false);   // not in the world
    BoxAt("ignored", 6, 2);                     // on the "Ignore Raycast" layer
    BoxAt("near-limit", 1990);
    BoxAt("beyond", 2001);

    auto hits = ExtendFunction::RaycastAll(Forward());
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"at1", "at3", "trigger", "at5", "near-limit"}));
    float expected[] = {1, 3, 4, 5, 1990};
    for (size_t i = 0; i < hits.size() && i < std::size(expected); ++i)
        EXPECT_NEAR(hits[i].distance, expected[i], 2e-2f) << i;

    // The global trigger setting holds; the disabled collider joins once it is enabled.
    Physics::set_queriesHitTriggers(false);
    GameObject::Find("disabled")->GetComponent<BoxCollider>()->set_enabled(true);
    EXPECT_EQ(Names(ExtendFunction::RaycastAll(Forward())),
              (std::vector<std::string>{"at1", "disabled", "at3", "at5", "near-limit"}));
    Physics::set_queriesHitTriggers(true);

    // Nothing that way: an empty list.
    EXPECT_TRUE(ExtendFunction::RaycastAll(Ray({0, 0, 0}, Vector3::back())).empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScriptRaycast, ScriptsReadTheHitCollidersComponents) {
    RegisterScriptHelpersModule();
    lua::State state;
    state.Register(lua::BuildRegistry());
    auto* head = BoxAt("head", 7);
    head->gameObject()->AddComponent<Rigidbody>()->set_isKinematic(true);
    BoxAt("wall", 2);
    auto result = state.DoString(R"(
        local out = {}
        local hits = ExtendFunction.RaycastAll(Ray(Vector3(0, 0, 0), Vector3(0, 0, 1)))
        for _, h in ipairs(hits) do out[#out + 1] = h.collider.gameObject.name .. " " .. h.distance end
        local body = hits[2].collider:GetComponent("Rigidbody")
        out[#out + 1] = tostring(body.isKinematic) .. " " .. tostring(hits[2].rigidbody == body)
        out[#out + 1] = #ExtendFunction.RaycastAll(Ray(Vector3(0, 0, 0), Vector3(0, 1, 0)))
        return table.concat(out, ", ")
    )");
    EXPECT_EQ(result.As<std::string>(), "wall 2.0, head 7.0, true true, 0");
}

}  // namespace
