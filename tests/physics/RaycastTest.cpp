// Ray casts: all hits nearest first through overlapping colliders, layer masks, triggers, the
// hit record, and rays that can hit nothing.
#include <array>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/physics/Rigidbody.h"
#include "physics/PhysicsFixture.h"

using namespace engine;

namespace {

// Most scenes here lie along +Z with the ray starting at the origin, so a collider's near surface
// has the same z as its hit distance.
class Raycasts : public vtest::PhysicsTest {};

TEST_F(Raycasts, RaycastAllGivesEveryColliderOnceNearestFirstThroughOverlaps) {
    // Overlapping colliders along +Z, made in an order unlike their distances; two of them parts
    // of one kinematic body.
    auto* at5 = Put<SphereCollider>("at5", {0, 0, 5.5f});
    // A default box is 1 wide, so its near face is at 1.5 - 0.5 = 1.
    auto* at1 = Put<BoxCollider>("at1", {0, 0, 1.5f});
    auto* at3 = Put<CapsuleCollider>("at3", {0, 0, 4.0f});  // radius 0.5 across the ray
    at3->set_radius(1.0f);                                 // surface at 3, overlapping at5
    auto* body = Put<Rigidbody>("body", {0, 0, 8});
    body->set_isKinematic(true);
    auto* at7 = body->gameObject()->AddComponent<BoxCollider>();
    // The centre is an offset from the body at 8, and the box is 0.5 deep on each side: 8 - 0.5 -
    // 0.5 = 7.
    at7->set_center({0, 0, -0.5f});  // its face at 7
    auto* limb = GameObject::Create("limb");
    limb->transform()->SetParent(body->transform(), false);
    // Local to the body: the limb is at 8 + 1.5 = 9.5 in the world, and the default sphere radius
    // of 0.5 brings its surface to 9.
    limb->transform()->set_localPosition({0, 0, 1.5f});
    auto* at9 = limb->AddComponent<SphereCollider>();  // its surface at 9

    auto hits = Physics::RaycastAll(Ray({0, 0, 0}, Vector3::forward()));
    ASSERT_EQ(hits.size(), 5u);
    Collider* order[] = {at1, at3, at5, at7, at9};
    float distance[] = {1, 3, 5, 7, 9};
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].collider(), order[i]) << i;
        EXPECT_NEAR(hits[i].distance, distance[i], 2e-3f) << i;
        EXPECT_NEAR(hits[i].point.z, distance[i], 2e-3f) << i;
        // The normal faces back towards the start of the ray.
        EXPECT_EQ(hits[i].normal, Vector3::back()) << i;
    }
    // Both parts of the body are listed as separate hits. Each hit's transform is that of the
    // collider's own object, so the limb is reported and not the body.
    EXPECT_EQ(hits[3].rigidbody(), body);
    EXPECT_EQ(hits[4].transform(), limb->transform());

    // The caller's buffer gets the nearest ones.
    std::array<RaycastHit, 2> buffer;
    // The count is limited by the buffer: 2, though five colliders lie on the ray.
    EXPECT_EQ(Physics::RaycastNonAlloc(Ray({0, 0, 0}, Vector3::forward()), buffer), 2);
    EXPECT_EQ(buffer[0].collider(), at1);
    EXPECT_EQ(buffer[1].collider(), at3);
    // The distance limit cuts the list; Raycast gives the nearest.
    EXPECT_EQ(Physics::RaycastAll(Ray({0, 0, 0}, Vector3::forward()), 6).size(), 3u);
    RaycastHit nearest;
    // Cast from the other side with a direction of length 2. The far side of at9 is at 9.5 + 0.5 =
    // 10, so the distance is 20 - 10 = 10 in world units; counted in lengths of the direction it
    // would be 5.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 20), Vector3(0, 0, -2), &nearest));
    EXPECT_EQ(nearest.collider(), at9);
    EXPECT_NEAR(nearest.distance, 10.0f, 2e-3f);
}

TEST_F(Raycasts, LayerMasksChooseLayersAndTheDefaultLeavesOutIgnoreRaycast) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
    EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
    PhysicsWorld::Current().SetLayerName(8, "Npc");
    EXPECT_EQ(LayerMask::LayerToName(8), "Npc");
    // Unknown names add no bits: layers 0 and 8 give 1 + 256 = 257.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Npc", "Nowhere"}), 1 | 1 << 8);

    // The three boxes cover z from 1 to 2, 3 to 4 and 5 to 6, one on each layer under test.
    Put<BoxCollider>("default", {0, 0, 1.5f}, 0);
    Put<BoxCollider>("ignored", {0, 0, 3.5f}, 2);
    Put<BoxCollider>("npc", {0, 0, 5.5f}, 8);
    // Joins the names in hit order, each followed by a space, so one string checks both which
    // colliders were hit and their order.
    auto names = [](int mask) {
        std::string out;
        for (const auto& h : Physics::RaycastAll(Ray({0, 0, 0}, Vector3::forward()), 100, mask))
            out += h.collider()->name() + " ";
        return out;
    };
    struct Case {
        int mask;
        const char* hits;
    } cases[] = {
        {Physics::DefaultRaycastLayers, "default npc "},
        {Physics::AllLayers, "default ignored npc "},
        {1 << 8, "npc "},
        {Physics::IgnoreRaycastLayer, "ignored "},
        {LayerMask::GetMask({"Default"}), "default "},
        {0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(names(c.mask), c.hits) << c.mask;
    // A layer changed on the object counts at once.
    GameObject::Find("npc")->layer = 2;
    // The object is now on layer 2, which the default mask leaves out.
    EXPECT_EQ(names(Physics::DefaultRaycastLayers), "default ");
    // Physics.Raycast without a mask uses the default: past "ignored" to "npc".
    GameObject::Find("npc")->layer = 8;
    RaycastHit hit;
    // Starting at 2.5 puts the first box behind the ray, so only "ignored" and "npc" lie ahead.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 2.5f}, Vector3::forward()), &hit));
    EXPECT_EQ(hit.collider()->name(), "npc");
    // A reach of 2 ends at 4.5: beyond "ignored" but short of the npc box, whose face is at 5.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 2.5f}, Vector3::forward()), &hit, 2));
}

TEST_F(Raycasts, TriggersAreHitByDefaultAndTheTriggerSettingDecides) {
    auto* zone = Put<SphereCollider>("zone", {0, 0, 2});
    zone->set_isTrigger(true);
    Put<BoxCollider>("wall", {0, 0, 6});
    // Names the nearest collider for a trigger setting: the zone if triggers count, otherwise the
    // wall behind it.
    auto first = [](QueryTriggerInteraction q) {
        RaycastHit hit;
        return Physics::Raycast(Ray({0, 0, 0}, Vector3::forward()), &hit, 100, Physics::DefaultRaycastLayers, q)
                   ? hit.collider()->name()
                   : std::string("none");
    };
    EXPECT_TRUE(Physics::queriesHitTriggers());
    EXPECT_EQ(first(QueryTriggerInteraction::UseGlobal), "zone");
    EXPECT_EQ(first(QueryTriggerInteraction::Ignore), "wall");
    // Turning the global setting off changes only the queries that defer to it; an explicit
    // Collide still finds the zone.
    Physics::set_queriesHitTriggers(false);
    EXPECT_EQ(first(QueryTriggerInteraction::UseGlobal), "wall");
    EXPECT_EQ(first(QueryTriggerInteraction::Collide), "zone");
    // Called without a trigger setting, RaycastAll follows the global one and finds just the wall.
    EXPECT_EQ(Physics::RaycastAll(Ray({0, 0, 0}, Vector3::forward())).size(), 1u);
}

TEST_F(Raycasts, RaysThatCannotHitAnythingFindNothing) {
    Put<BoxCollider>("box", {0, 0, 0});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each case spoils a single value of a cast that would otherwise hit: straight down from y = 5
    // onto the box top at 0.5, a distance of 4.5.
    struct Case {
        const char* what;
        Vector3 origin, direction;
        float distance;
    } cases[] = {
        {"zero direction", {0, 5, 0}, {0, 0, 0}, 100},
        {"NaN direction", {0, 5, 0}, {0, nan, 0}, 100},
        {"infinite direction", {0, 5, 0}, {0, -inf, 0}, 100},
        {"NaN origin", {nan, 5, 0}, {0, -1, 0}, 100},
        {"infinite origin", {0, inf, 0}, {0, -1, 0}, 100},
        {"zero distance", {0, 5, 0}, {0, -1, 0}, 0},
        {"negative distance", {0, 5, 0}, {0, -1, 0}, -3},
        {"NaN distance", {0, 5, 0}, {0, -1, 0}, nan},
    };
    for (const auto& c : cases) {
        RaycastHit hit;
        Ray ray;
        ray.origin = c.origin;
        ray.direction = c.direction;  // as given, not normalised
        EXPECT_FALSE(Physics::Raycast(ray, &hit, c.distance)) << c.what;
        EXPECT_TRUE(Physics::RaycastAll(ray, c.distance).empty()) << c.what;
        // The overload taking origin and direction separately must refuse the same values as the
        // one taking a Ray.
        EXPECT_FALSE(Physics::Raycast(c.origin, c.direction, &hit, c.distance)) << c.what;
    }
    // An infinite distance is a long ray, not an error.
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), nullptr, inf));
}

}  // namespace
