// Colliders: their shapes, following their transforms through every kind of scene change, and
// the clear errors of bad sizes and missing meshes.
#include <gtest/gtest.h>

#include "engine/core/ContentError.h"
#include "engine/core/SceneLoader.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/AssetDatabase.h"
#include "physics/PhysicsFixture.h"

using namespace engine;

namespace {

class Colliders : public vtest::PhysicsTest {};

TEST_F(Colliders, ShapesAreSizedByTheirFieldsAndTheWorldScale) {
    auto* box = Put<BoxCollider>("box", {0, 0, 0});
    box->set_size({2, 1, 2});
    auto* sphere = Put<SphereCollider>("sphere", {10, 0, 0});
    sphere->set_radius(1.5f);
    sphere->set_center({0, 1, 0});
    Put<CapsuleCollider>("capsule", {20, 0, 0});  // 2 high, radius 0.5, along Y
    auto* lying = Put<CapsuleCollider>("lying", {30, 0, 0});
    lying->set_direction(0);  // along X: a ray down at x = 30.8 still meets the rounded end
    auto* scaled = Put<BoxCollider>("scaled", {40, 0, 0});
    scaled->transform()->set_localScale({1, 4, 1});

    struct Case {
        Ray ray;
        float distance;
    } cases[] = {
        {Down(0, 0), 9.5f},  // top of the box at 0.5
        {Down(0.9f, 0.9f), 9.5f},
        {Down(1.1f, 0), -1},  // beside it
        {Down(10, 0), 7.5f},  // centre at 1, radius 1.5
        {Down(20, 0), 9.0f},  // capsule top at 1
        {Down(30, 0), 9.5f},  // lying capsule, radius 0.5
        {Down(30.8f, 0), 10.0f - std::sqrt(0.25f - 0.09f)},
        {Down(40, 0), 8.0f},  // scaled to 4 high
        {Ray({0, 0, -10}, Vector3::forward()), 9.0f},  // from the side: the box is 2 deep
    };
    for (const auto& c : cases) EXPECT_NEAR(HitDistance(c.ray), c.distance, 2e-3f) << c.ray.origin.x;
    EXPECT_EQ(box->bounds().size(), Vector3(2, 1, 2));
}

TEST_F(Colliders, FollowTheirTransformsThroughMovesParentsScaleActivationAndDestruction) {
    auto* parent = GameObject::Create("parent");
    auto* box = Put<BoxCollider>("box", {0, 0, 0});
    GameObject* go = box->gameObject();
    EXPECT_NEAR(HitDistance(Down(0, 0)), 9.5f, 1e-3f);

    go->transform()->set_position({5, 0, 0});
    EXPECT_LT(HitDistance(Down(0, 0)), 0) << "still at its old place";
    EXPECT_NEAR(HitDistance(Down(5, 0)), 9.5f, 1e-3f);

    go->transform()->SetParent(parent->transform(), false);  // now at the parent's origin
    EXPECT_NEAR(HitDistance(Down(5, 0)), 9.5f, 1e-3f);       // parent at 0: local 5 is world 5
    parent->transform()->set_position({0, 0, 3});
    EXPECT_NEAR(HitDistance(Down(5, 3)), 9.5f, 1e-3f) << "moved with its parent";
    parent->transform()->set_localScale({1, 3, 1});
    EXPECT_NEAR(HitDistance(Down(5, 3)), 8.5f, 1e-3f) << "scaled with its parent";

    parent->SetActive(false);
    EXPECT_LT(HitDistance(Down(5, 3)), 0) << "inactive";
    parent->SetActive(true);
    EXPECT_NEAR(HitDistance(Down(5, 3)), 8.5f, 1e-3f);

    box->set_enabled(false);
    EXPECT_LT(HitDistance(Down(5, 3)), 0) << "disabled";
    box->set_enabled(true);
    EXPECT_NEAR(HitDistance(Down(5, 3)), 8.5f, 1e-3f);

    // Destroy takes effect at the end of the frame; then the collider is gone for good.
    Object::Destroy(go);
    Frames(1);
    EXPECT_LT(HitDistance(Down(5, 3)), 0) << "destroyed";
    auto* other = Put<SphereCollider>("other", {7, 0, 0});
    Object::DestroyImmediate(other);
    EXPECT_LT(HitDistance(Down(7, 0)), 0) << "destroyed at once";
    EXPECT_TRUE(errors.empty());
}

TEST_F(Colliders, MoveWithTheNearestBodyAboveAndLeaveItWhenReparented) {
    auto* body = Put<Rigidbody>("body", {0, 0, 0});
    body->set_isKinematic(true);
    auto* limb = GameObject::Create("limb");
    limb->transform()->SetParent(body->transform(), false);
    limb->transform()->set_localPosition({2, 0, 0});
    auto* collider = limb->AddComponent<SphereCollider>();
    Physics::SyncTransforms();
    EXPECT_EQ(collider->attachedRigidbody(), body);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Down(2, 0), &hit));
    EXPECT_EQ(hit.collider(), collider);
    EXPECT_EQ(hit.rigidbody(), body);
    EXPECT_EQ(hit.transform(), limb->transform());

    body->transform()->set_position({0, 0, 4});  // the body carries the limb
    EXPECT_NEAR(HitDistance(Down(2, 4)), 9.5f, 1e-3f);
    EXPECT_LT(HitDistance(Down(2, 0)), 0);

    limb->transform()->SetParent(nullptr, true);
    Physics::SyncTransforms();
    EXPECT_EQ(collider->attachedRigidbody(), nullptr) << "static once out from under the body";
    body->transform()->set_position({0, 0, 8});
    EXPECT_NEAR(HitDistance(Down(2, 4)), 9.5f, 1e-3f) << "stays where it was";

    // A trigger never becomes part of a body, but still follows its transform.
    limb->transform()->SetParent(body->transform(), true);
    collider->set_isTrigger(true);
    Physics::SyncTransforms();
    EXPECT_EQ(collider->attachedRigidbody(), nullptr);
    body->transform()->set_position({0, 0, 0});  // the limb kept its world place, 4 in front
    EXPECT_NEAR(HitDistance(Down(2, -4)), 9.5f, 1e-3f);
}

// A ragdoll bone: a collider with its own body on one object. It follows moves and new parents
// through its body, goes to the body above while its own is disabled, and follows its transform
// alone once no body is left.
TEST_F(Colliders, ABoneWithItsOwnBodyFollowsThroughMovesParentsAndItsBodyComingAndGoing) {
    auto* hips = Put<Rigidbody>("hips", {0, 0, 0});
    hips->set_isKinematic(true);
    auto* bone = GameObject::Create("bone");
    bone->transform()->SetParent(hips->transform(), false);
    bone->transform()->set_localPosition({2, 0, 0});
    auto* collider = bone->AddComponent<SphereCollider>();
    auto* own = bone->AddComponent<Rigidbody>();
    own->set_isKinematic(true);
    Physics::SyncTransforms();
    EXPECT_EQ(collider->attachedRigidbody(), own);
    EXPECT_NEAR(HitDistance(Down(2, 0)), 9.5f, 1e-3f);

    bone->transform()->set_localPosition({2, 0, 4});
    EXPECT_NEAR(HitDistance(Down(2, 4)), 9.5f, 1e-3f);
    EXPECT_LT(HitDistance(Down(2, 0)), 0);

    own->set_enabled(false);  // the bone now moves with the hips
    Physics::SyncTransforms();
    EXPECT_EQ(collider->attachedRigidbody(), hips);
    hips->transform()->set_position({0, 0, -4});
    EXPECT_NEAR(HitDistance(Down(2, 0)), 9.5f, 1e-3f);

    own->set_enabled(true);
    Physics::SyncTransforms();
    EXPECT_EQ(collider->attachedRigidbody(), own);
    bone->transform()->set_localPosition({2, 0, 10});
    EXPECT_NEAR(HitDistance(Down(2, 6)), 9.5f, 1e-3f);

    bone->transform()->SetParent(nullptr, true);  // still its own body, now a root
    Physics::SyncTransforms();
    EXPECT_EQ(collider->attachedRigidbody(), own);
    hips->transform()->set_position({0, 0, 0});
    EXPECT_NEAR(HitDistance(Down(2, 6)), 9.5f, 1e-3f) << "no longer carried by the hips";
    bone->transform()->set_position({-3, 0, 1});
    EXPECT_NEAR(HitDistance(Down(-3, 1)), 9.5f, 1e-3f);

    own->set_enabled(false);  // no body left: a static collider following its transform
    Physics::SyncTransforms();
    EXPECT_EQ(collider->attachedRigidbody(), nullptr);
    bone->transform()->set_position({5, 0, 5});
    EXPECT_NEAR(HitDistance(Down(5, 5)), 9.5f, 1e-3f);
    EXPECT_LT(HitDistance(Down(-3, 1)), 0);

    bone->transform()->SetParent(hips->transform(), true);  // under a body again: joins it
    Physics::SyncTransforms();
    EXPECT_EQ(collider->attachedRigidbody(), hips);
    hips->transform()->set_position({0, 0, 2});
    EXPECT_NEAR(HitDistance(Down(5, 7)), 9.5f, 1e-3f);
}

TEST_F(Colliders, ColliderRaycastTestsThatColliderAloneAndNotFromInside) {
    auto* near = Put<BoxCollider>("near", {0, 0, 2});
    auto* far = Put<BoxCollider>("far", {0, 0, 6});
    RaycastHit hit;
    Ray ray({0, 0, -5}, Vector3::forward());
    ASSERT_TRUE(far->Raycast(ray, hit, 100));
    EXPECT_EQ(hit.collider(), far);
    EXPECT_NEAR(hit.distance, 10.5f, 1e-3f);
    EXPECT_FALSE(far->Raycast(ray, hit, 10)) << "beyond the distance";
    // From inside the near box the ray finds only the far one.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 2}, Vector3::forward()), &hit));
    EXPECT_EQ(hit.collider(), far);
    EXPECT_FALSE(near->Raycast(Ray({0, 0, 2}, Vector3::forward()), hit, 100));
}

// Two triangles facing up (+Y), clockwise seen from above; OBJ files are mirrored on X.
constexpr const char* kFloorObj =
    "v 1 0 -1\nv -1 0 -1\nv -1 0 1\nv 1 0 1\n"
    "f 1 2 3\nf 1 3 4\n";

TEST_F(Colliders, MeshColliderIsHitOnTheFrontOfItsTrianglesAndTellsWhichTriangle) {
    Write("meshes/floor.obj", kFloorObj);
    auto tpl = SceneLoader::ParseTemplate(Json::parse(R"({"root": {"name": "floor", "position": [0, 1, 0],
        "components": [{"type": "MeshCollider", "fields": {"sharedMesh": "meshes/floor.obj"}}]}})"),
                                          "floor", "templates/floor.json");
    auto* floor = Instantiate(*tpl)->GetComponent<MeshCollider>();
    ASSERT_NE(floor->sharedMesh(), nullptr);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Down(0.5f, 0.2f), &hit));
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    EXPECT_EQ(hit.normal, Vector3::up());
    EXPECT_EQ(hit.collider(), floor);
    int first = hit.triangleIndex;
    ASSERT_TRUE(Physics::Raycast(Down(-0.5f, -0.2f), &hit));
    EXPECT_NE(hit.triangleIndex, first);
    EXPECT_TRUE((first == 0 || first == 1) && (hit.triangleIndex == 0 || hit.triangleIndex == 1));
    EXPECT_FALSE(Physics::Raycast(Ray({0, -5, 0}, Vector3::up()), &hit)) << "the back of the floor";
    EXPECT_EQ(Physics::RaycastAll(Ray({0.3f, 10, 0.1f}, Vector3::down())).size(), 1u);

    // A convex mesh collider can be part of a falling body.
    auto* body = Put<MeshCollider>("hull", {10, 0, 0});
    body->set_sharedMesh(floor->sharedMesh());
    body->set_convex(true);
    body->gameObject()->AddComponent<Rigidbody>();
    Physics::SyncTransforms();
    EXPECT_NE(body->attachedRigidbody(), nullptr);
}

TEST_F(Colliders, BadSizesAndMissingMeshesAreClearErrorsNamingFileAndField) {
    struct Case {
        const char* component;
        const char* fields;
        const char* field;
    } cases[] = {
        {"BoxCollider", R"({"size": [1, -1, 1]})", "'size'"},
        {"SphereCollider", R"({"radius": -0.5})", "'radius'"},
        {"CapsuleCollider", R"({"radius": -1})", "'radius'"},
        {"CapsuleCollider", R"({"height": -2})", "'height'"},
        {"CapsuleCollider", R"({"direction": 3})", "'direction'"},
        {"MeshCollider", R"({})", "'sharedMesh'"},
        {"MeshCollider", R"({"sharedMesh": null})", "'sharedMesh'"},
        {"MeshCollider", R"({"sharedMesh": "meshes/none.obj"})", "'sharedMesh'"},
        {"Rigidbody", R"({"mass": 0})", "'mass'"},
        {"Rigidbody", R"({"drag": -1})", "'drag'"},
        {"CharacterJoint", R"({"swing1Limit": 200})", "'swing1Limit'"},
    };
    for (const auto& c : cases) {
        std::string json = std::string(R"({"root": {"name": "Npc", "children": [{"name": "Bone", "components": [{"type": ")") +
                           c.component + R"(", "fields": )" + c.fields + "}]}]}}";
        auto tpl = SceneLoader::ParseTemplate(Json::parse(json), "Npc", "templates/Npc.json");
        try {
            Instantiate(*tpl);
            ADD_FAILURE() << c.component << " " << c.fields << " loaded";
        } catch (const ContentError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("templates/Npc.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.field), std::string::npos) << what;
            EXPECT_NE(what.find("Npc/Bone"), std::string::npos) << what;
        }
    }
    EXPECT_EQ(GameObject::Find("Npc(Clone)"), nullptr) << "nothing half-made is left";

    // Setters refuse the same values with an error that names the property.
    auto* box = Put<BoxCollider>("box", {});
    EXPECT_THROW(box->set_size({-1, 1, 1}), std::invalid_argument);
    auto* capsule = Put<CapsuleCollider>("capsule", {});
    EXPECT_THROW(capsule->set_height(NAN), std::invalid_argument);
    EXPECT_THROW(capsule->set_direction(-1), std::invalid_argument);
    EXPECT_THROW(box->gameObject()->AddComponent<Rigidbody>()->set_mass(-2), std::invalid_argument);
    // A mesh collider made in code without a mesh is simply never hit, and copies as it is.
    auto* empty = Put<MeshCollider>("empty", {});
    EXPECT_EQ(empty->sharedMesh(), nullptr);
    EXPECT_NE(Instantiate(empty->gameObject()), nullptr);
    EXPECT_EQ(Physics::RaycastAll(Down(0, 0)).size(), 2u);  // the box and the capsule only
}

}  // namespace
