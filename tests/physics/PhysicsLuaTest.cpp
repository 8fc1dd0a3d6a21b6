// Physics as scripts see it: casts with their results, the hit collider's components, bodies.
#include <gtest/gtest.h>

#include "engine/lua/Registrations.h"
#include "engine/lua/State.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/physics/Rigidbody.h"
#include "physics/PhysicsFixture.h"

using namespace engine;

namespace {

// Lets Lua scripts query a live physics scene: objects are placed from C++ or by the script, a
// chunk runs in the state, and what it returns or throws is compared in C++.
class PhysicsLua : public vtest::PhysicsTest {
protected:
    // The base set-up runs first, so the physics module is registered and the engine made before
    // the scripting registry is built.
    void SetUp() override {
        PhysicsTest::SetUp();
        state.Register(lua::BuildRegistry());
    }
    // gtest makes a new fixture for each test, so globals set by one test's script never reach
    // another.
    lua::State state;
};

// The script gathers its findings in one table and returns them joined by commas, so a single
// string comparison checks every value and its order.
TEST_F(PhysicsLua, ScriptsCastRaysAndReachTheHitCollidersComponents) {
    // On layer 8 and behind the wall: second in the full cast, and left out by the mask for
    // "Default".
    auto* zone = Put<SphereCollider>("head", {0, 0, 5}, 8);
    zone->gameObject()->AddComponent<Rigidbody>()->set_isKinematic(true);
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
    // The wall is centred at 2.5 with half size 0.5, so its face is at 2.0. The masked cast counts
    // the wall alone, a zero direction gives false and nil, and ~4 clears only bit 2, the "Ignore
    // Raycast" layer.
    EXPECT_EQ(result.As<std::string>(), "true wall 2.0, wall, head, true true, 1, false nil, true Ignore Raycast");
}

// The caller's table gets the hits at 1..n, nearest first; what it held past n is cleared, and
// hits already in it are overwritten in place, so a reused table costs no new hits.
TEST_F(PhysicsLua, RaycastNonAllocFillsTheCallersTable) {
    Put<BoxCollider>("near", {0, 0, 2});
    Put<SphereCollider>("far", {0, 0, 6});
    Put<BoxCollider>("hidden", {0, 0, 4}, 2);  // "Ignore Raycast"
    auto result = state.DoString(R"(
        local out = {}
        local results = {"old", "old", "old", "old", "old"}
        local ray = Ray(Vector3(0, 0, 0), Vector3(0, 0, 1))
        local n = Physics.RaycastNonAlloc(ray, results)
        out[#out + 1] = n .. " " .. #results .. " " .. results[1].transform.name .. " " .. results[2].transform.name
        out[#out + 1] = tostring(results[3]) .. " " .. tostring(results[5])
        local first = results[1]
        n = Physics.RaycastNonAlloc(Vector3(0, 0, 10), Vector3(0, 0, -1), results, 5.5)
        out[#out + 1] = n .. " " .. tostring(rawequal(first, results[1])) .. " " .. first.transform.name .. " " ..
                        first.distance .. " " .. tostring(results[2])
        n = Physics.RaycastNonAlloc(ray, results, 100, Physics.AllLayers, QueryTriggerInteraction.Ignore)
        out[#out + 1] = n .. " " .. results[2].transform.name
        n = Physics.RaycastNonAlloc(Vector3(0, 5, 0), Vector3(0, 0, 1), results)
        out[#out + 1] = n .. " " .. #results .. " " .. tostring(next(results))
        return table.concat(out, ", ")
    )");
    // From z = 10 backwards, the far sphere's surface at 6.5 is 3.5 away; the near box, 7.5 away,
    // is past the 5.5 limit, and the hidden one is skipped by the default layers. The variable
    // first then reads "far" because its table was refilled. With all layers the hidden box comes
    // second, at 3.5 between 1.5 and 5.5. The ray at y = 5 misses everything and empties the
    // table.
    EXPECT_EQ(result.As<std::string>(), "2 2 near far, nil nil, 1 true far 3.5 nil, 3 hidden, 0 0 nil");

    // The table's position depends on the overload: second after a Ray, third after an origin and
    // direction, and the error must name that position.
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"Physics.RaycastNonAlloc(Ray(Vector3(0, 0, 0), Vector3(0, 0, 1)))",
         "no overload takes 1 argument"},
        {"Physics.RaycastNonAlloc(Ray(Vector3(0, 0, 0), Vector3(0, 0, 1)), nil, 10)",
         "bad argument #2 to 'Physics.RaycastNonAlloc' (table expected, got nil)"},
        {"Physics.RaycastNonAlloc(Vector3(0, 0, 0), Vector3(0, 0, 1), 'hits')",
         "bad argument #3 to 'Physics.RaycastNonAlloc' (table expected, got string)"},
    };
    for (const auto& c : cases) {
        // Stays in place if the script does not throw, so the search below fails and prints it.
        std::string message = "(no error)";
        try {
            state.DoString(c.code);
        } catch (const lua::Error& e) {
            message = e.message();
        }
        // Looks for a part of the message, so text around it may differ.
        EXPECT_NE(message.find(c.message), std::string::npos) << c.code << "\n" << message;
    }
}

// The impulse of 8 on a mass of 4 gives a velocity of 2. The setter's C++ exception must reach the
// script as an error that pcall catches, with the property's name in its text.
TEST_F(PhysicsLua, ScriptsDriveBodiesAndColliderSettings) {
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
