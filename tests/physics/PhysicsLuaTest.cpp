// Physics as scripts see it: casts with their results, the hit collider's components, bodies.
#include <gtest/gtest.h>

#include "engine/lua/Registrations.h"
#include "engine/lua/State.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/physics/Rigidbody.h"
#include "physics/PhysicsFixture.h"

using namespace engine;

namespace {

// Gives each test a Lua state bound to a running engine. The tests put several results into one
// string within the script, so a single comparison on the C++ side checks them together.
class PhysicsLua : public vtest::PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // The base set-up goes first: it registers the physics module and makes the engine before
        // the Lua registry is built.
        state.Register(lua::BuildRegistry());
    }
    lua::State state;
};

TEST_F(PhysicsLua, ScriptsCastRaysAndReachTheHitCollidersComponents) {
    // On layer 8, so that the script's "Default" mask leaves it out and finds one hit instead of
    // two.
    auto* zone = Put<SphereCollider>("head", {0, 0, 5}, 8);
    zone->gameObject()->AddComponent<Rigidbody>()->set_isKinematic(true);
    // A default box reaches 0.5 from its centre, so its near face is at 2.5 - 0.5 = 2, the
    // distance the script reports.
    Put<BoxCollider>("wall", {0, 0, 2.5f});
    auto result = state.DoString(R"(
        local out = {}
        local ok, hit = Physics.Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1))
        out[#out + 1] = tostring(ok) .. " " .. hit.collider.gameObject.name .. " " .. hit.distance
        local all = Physics.RaycastAll(Ray(Vector3(0, 0, 0), Vector3(0, 0, 1)), 2000)
        for i, h in ipairs(all) do out[#out + 1] = h.transform.name end
        local body = all[2].collider:GetComponent("Rigidbody")
        out[#out + 1] = tostring(body.isKinematic) .. " " .. tostring(all[2].rigidbody == body)
        local masked = Physics.RaycastAll(Vector3(0, 0, 0), Vector3(0, 0, 1), 100, LayerMask.GetMask("Default"))
        out[#out + 1] = #masked
        local none, nohit = Physics.Raycast(Vector3(0, 0, 0), Vector3(0, 0, 0))
        out[#out + 1] = tostring(none) .. " " .. tostring(nohit)
        out[#out + 1] = tostring(Physics.DefaultRaycastLayers == ~4) .. " " .. LayerMask.LayerToName(2)
        return table.concat(out, ", ")
    )");
    // The zero direction gives false and nil rather than an error. Ignore Raycast is layer 2,
    // whose bit is 1 << 2 = 4, hence the default mask ~4.
    EXPECT_EQ(result.As<std::string>(), "true wall 2.0, wall, head, true true, 1, false nil, true Ignore Raycast");
}

TEST_F(PhysicsLua, ScriptsDriveBodiesAndColliderSettings) {
    // An impulse changes velocity by impulse over mass: 8 / 4 = 2. The refused box size must reach
    // Lua as an error that pcall can catch, with the property's name in its message.
    auto result = state.DoString(R"(
        local go = GameObject("crate")
        local box = go:AddComponent("BoxCollider")
        box.size = Vector3(2, 2, 2)
        local body = go:AddComponent("Rigidbody")
        body.mass = 4
        body.useGravity = false
        body:AddForce(Vector3(8, 0, 0), ForceMode.Impulse)
        local ok, err = pcall(function() box.size = Vector3(-1, 1, 1) end)
        return tostring(body.velocity.x) .. " " .. tostring(ok) .. " " .. tostring(string.find(err, "size") ~= nil)
    )");
    // Not yet in the world when the impulse came: it waits for the body's first sync.
    EXPECT_EQ(result.As<std::string>(), "2.0 false true");
}

}  // namespace
