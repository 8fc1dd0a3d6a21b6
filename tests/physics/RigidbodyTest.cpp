// Rigid bodies in the frame's fixed steps: falling and resting, a ragdoll handed from animation
// to physics, forces, kinematic bodies, the collision matrix, and runs that repeat exactly.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Time.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/physics/Rigidbody.h"
#include "physics/PhysicsFixture.h"

using namespace engine;

namespace {

// Where Bullet has the body.
Vector3 FromBtOrigin(const Rigidbody* b) {
    const btVector3& o = b->bullet()->getWorldTransform().getOrigin();
    return {o.x(), o.y(), o.z()};
}

class Bodies : public vtest::PhysicsTest {
protected:
    // A 40 x 40 floor whose top is at y = 0.
    BoxCollider* Ground(int layer = 0) {
        auto* g = Put<BoxCollider>("ground", {0, -0.5f, 0}, layer);
        g->set_size({40, 1, 40});
        return g;
    }

    // A bone under `parent` at a local position, with a body, a collider and (with a parent
    // body) a joint to it.
    // The joint sits at `anchor` (the end towards the parent) and twists about `axis`.
    template <class C>
    C* Bone(const char* name, Transform* parent, Vector3 local, float mass, Vector3 anchor = {}, Vector3 axis = {0, 1, 0}) {
        auto* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent, false);
        go->transform()->set_localPosition(local);
        auto* collider = go->AddComponent<C>();
        auto* body = go->AddComponent<Rigidbody>();
        body->set_mass(mass);
        body->set_isKinematic(true);  // animation drives the bones until the ragdoll takes over
        if (parent) {
            auto* joint = go->AddComponent<CharacterJoint>();
            joint->set_connectedBody(parent->gameObject()->GetComponent<Rigidbody>());
            joint->set_anchor(anchor);
            joint->set_axis(axis);
            joint->set_swingAxis(std::abs(axis.x) > 0.5f ? Vector3(0, 1, 0) : Vector3(1, 0, 0));
        }
        return collider;
    }

    // A small humanoid ragdoll standing with its pelvis at `at`; returns its root.
    GameObject* Ragdoll(Vector3 at) {
        auto* pelvis = Bone<BoxCollider>("pelvis", nullptr, at, 10);
        pelvis->set_size({0.3f, 0.2f, 0.2f});
        Transform* p = pelvis->transform();
        auto* spine = Bone<CapsuleCollider>("spine", p, {0, 0.3f, 0}, 10, {0, -0.2f, 0});
        spine->set_radius(0.12f);
        spine->set_height(0.4f);
        auto* head = Bone<SphereCollider>("head", spine->transform(), {0, 0.35f, 0}, 4, {0, -0.12f, 0});
        head->set_radius(0.1f);
        for (float side : {-1.0f, 1.0f}) {
            auto* thigh = Bone<CapsuleCollider>(side < 0 ? "thighL" : "thighR", p, {0.1f * side, -0.3f, 0}, 6, {0, 0.2f, 0});
            thigh->set_radius(0.07f);
            thigh->set_height(0.4f);
            auto* shin = Bone<CapsuleCollider>(side < 0 ? "shinL" : "shinR", thigh->transform(), {0, -0.42f, 0}, 4, {0, 0.21f, 0});
            shin->set_radius(0.06f);
            shin->set_height(0.4f);
            auto* arm = Bone<CapsuleCollider>(side < 0 ? "armL" : "armR", spine->transform(), {0.3f * side, 0.15f, 0}, 3,
                                              {-0.15f * side, 0, 0}, {side, 0, 0});
            arm->set_radius(0.05f);
            arm->set_height(0.3f);
            arm->set_direction(0);
        }
        return pelvis->gameObject();
    }

    static std::vector<Rigidbody*> BodiesOf(GameObject* root) { return root->GetComponentsInChildren<Rigidbody>(); }
};

TEST_F(Bodies, ABodyFallsUnderGravityInTheFixedStepsAndRestsOnTheGround) {
    Ground();
    auto* ball = Put<SphereCollider>("ball", {0, 3, 0});
    auto* body = ball->gameObject()->AddComponent<Rigidbody>();
    EXPECT_EQ(body->mass(), 1.0f);
    EXPECT_TRUE(body->useGravity());
    Frames(30);  // half a second: y = 3 - g t^2 / 2 = 1.77
    EXPECT_NEAR(ball->transform()->position().y, 3 - 0.5f * 9.81f * 0.25f, 0.05f);
    EXPECT_LT(body->velocity().y, -4.5f);
    Frames(300);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f) << "resting on the floor";
    EXPECT_LT(body->velocity().magnitude(), 0.05f);
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_EQ(PhysicsWorld::Current().stepCount(), 330 * 50 / 60);
}

TEST_F(Bodies, ARagdollMadeNonKinematicFallsAndComesToRestOnTheGround) {
    Ground();
    GameObject* root = Ragdoll({0, 1.0f, 0});
    auto bodies = BodiesOf(root);
    ASSERT_EQ(bodies.size(), 9u);
    Frames(30);
    EXPECT_EQ(root->transform()->position(), Vector3(0, 1.0f, 0)) << "kinematic: held by the animation";
    // Hand it to physics, with a push so it topples.
    for (Rigidbody* b : bodies) b->set_isKinematic(false);
    root->GetComponent<Rigidbody>()->AddForce({0, 0, 20}, ForceMode::Impulse);
    Frames(720);  // twelve seconds: a ragdoll jitters a while before it sleeps
    std::vector<Vector3> rested;
    for (Rigidbody* b : bodies) {
        Vector3 p = b->transform()->position();
        EXPECT_LT(p.y, 0.5f) << b->name() << " fell";
        EXPECT_GT(p.y, 0.0f) << b->name() << " above the floor";
        EXPECT_LT(b->velocity().magnitude(), 0.01f) << b->name() << " at rest";
        EXPECT_TRUE(b->IsSleeping()) << b->name();
        rested.push_back(p);
    }
    Frames(60);
    for (size_t i = 0; i < bodies.size(); ++i)
        EXPECT_LT(Vector3::Distance(bodies[i]->transform()->position(), rested[i]), 0.001f) << bodies[i]->name();
    // The bones held together: the head is still near the spine.
    Vector3 head = GameObject::Find("head")->transform()->position();
    Vector3 spine = GameObject::Find("spine")->transform()->position();
    EXPECT_LT(Vector3::Distance(head, spine), 0.5f);
    EXPECT_TRUE(errors.empty());
}

// Between kinematic bones a joint holds nothing, so it gives Bullet's solver nothing until the
// ragdoll is handed to physics; joints enabled and disabled in any order keep their places.
TEST_F(Bodies, JointsConnectOnceOneOfTheirBodiesIsSimulated) {
    GameObject* root = Ragdoll({0, 1.0f, 0});
    auto joints = root->GetComponentsInChildren<CharacterJoint>();
    ASSERT_EQ(joints.size(), 8u);
    btDiscreteDynamicsWorld& bullet = PhysicsWorld::Current().bullet();
    Frames(3);
    EXPECT_EQ(bullet.getNumConstraints(), 0);
    for (CharacterJoint* j : joints) EXPECT_FALSE(j->connected());
    // One simulated limb: its joint to the kinematic spine connects.
    auto* armL = GameObject::Find("armL")->GetComponent<Rigidbody>();
    armL->set_isKinematic(false);
    Physics::SyncTransforms();
    EXPECT_EQ(bullet.getNumConstraints(), 1);
    EXPECT_TRUE(armL->GetComponent<CharacterJoint>()->connected());
    for (Rigidbody* b : BodiesOf(root)) b->set_isKinematic(false);
    Physics::SyncTransforms();
    EXPECT_EQ(bullet.getNumConstraints(), 8);
    // Disabled joints let go; enabled again (in another order), they connect again.
    for (size_t i = 0; i < joints.size(); i += 2) joints[i]->set_enabled(false);
    for (size_t i = 1; i < joints.size(); i += 2) joints[i]->set_enabled(false);
    EXPECT_EQ(bullet.getNumConstraints(), 0);
    for (size_t i = joints.size(); i-- > 0;) joints[i]->set_enabled(true);
    Physics::SyncTransforms();
    EXPECT_EQ(bullet.getNumConstraints(), 8);
    for (CharacterJoint* j : joints) EXPECT_TRUE(j->connected());
    // Back to kinematic: every joint waits again.
    for (Rigidbody* b : BodiesOf(root)) b->set_isKinematic(true);
    Physics::SyncTransforms();
    EXPECT_EQ(bullet.getNumConstraints(), 0);
    Object::DestroyImmediate(root);
    Physics::SyncTransforms();
    EXPECT_TRUE(errors.empty());
}

TEST_F(Bodies, TheSameStepsGiveTheSamePosesRunAfterRun) {
    auto run = [this] {
        Ground();
        GameObject* root = Ragdoll({0, 1.2f, 0});
        for (Rigidbody* b : BodiesOf(root)) b->set_isKinematic(false);
        root->GetComponent<Rigidbody>()->AddForce({3, 0, 10}, ForceMode::Impulse);
        Frames(120);
        std::vector<float> pose;
        for (Rigidbody* b : BodiesOf(root)) {
            Vector3 p = b->transform()->position();
            Quaternion q = b->transform()->rotation();
            pose.insert(pose.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return pose;
    };
    std::vector<float> first = run();
    engine_.reset();
    engine_ = std::make_unique<Engine>(Settings());
    std::vector<float> second = run();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;  // bit for bit
}

TEST_F(Bodies, ForcesVelocitiesAndKinematicBodies) {
    Physics::set_gravity({0, 0, 0});
    auto make = [this](const char* name, float x) {
        auto* b = Put<SphereCollider>(name, {x, 0, 0})->gameObject()->AddComponent<Rigidbody>();
        b->set_mass(2);
        return b;
    };
    auto* impulse = make("impulse", 0);
    auto* change = make("change", 5);
    auto* force = make("force", 10);
    auto* accel = make("accel", 15);
    auto* kinematic = make("kinematic", 20);
    kinematic->set_isKinematic(true);
    Physics::SyncTransforms();
    impulse->AddForce({0, 4, 0}, ForceMode::Impulse);       // 4 / 2 kg
    change->AddForce({0, 4, 0}, ForceMode::VelocityChange);  // 4 at once
    force->AddForce({0, 100, 0});                            // 100 N over one 0.02 s step: 1 m/s
    accel->AddForce({0, 50, 0}, ForceMode::Acceleration);    // 50 m/s2 over the step: 1 m/s
    kinematic->AddForce({0, 100, 0}, ForceMode::Impulse);
    EXPECT_NEAR(impulse->velocity().y, 2, 1e-5f);
    EXPECT_NEAR(change->velocity().y, 4, 1e-5f);
    Frames(1, Time::fixedDeltaTime());
    EXPECT_NEAR(force->velocity().y, 1, 1e-4f);
    EXPECT_NEAR(accel->velocity().y, 1, 1e-4f);
    EXPECT_EQ(kinematic->velocity(), Vector3());
    Frames(1, Time::fixedDeltaTime());
    EXPECT_NEAR(force->velocity().y, 1, 1e-4f) << "a force lasts one step";
    EXPECT_NEAR(impulse->transform()->position().y, 2 * 2 * 0.02f, 1e-4f);

    // Moving the transform of a simulated body puts it there and keeps its velocity.
    impulse->transform()->set_position({0, 10, 0});
    Frames(1, Time::fixedDeltaTime());
    EXPECT_NEAR(impulse->transform()->position().y, 10 + 2 * 0.02f, 1e-4f);
    EXPECT_NEAR(impulse->velocity().y, 2, 1e-4f);
    // Without gravity a body floats; with useGravity off it floats in gravity too.
    Physics::set_gravity({0, -9.81f, 0});
    change->set_velocity({});
    change->set_useGravity(false);
    Frames(10, Time::fixedDeltaTime());
    EXPECT_EQ(change->velocity(), Vector3());
    EXPECT_LT(force->velocity().y, 0.0f) << "gravity back on";
    // Drag slows a body down.
    accel->set_drag(5);
    accel->set_useGravity(false);
    accel->set_velocity({10, 0, 0});
    Frames(50, Time::fixedDeltaTime());
    EXPECT_LT(accel->velocity().x, 10 * std::pow(1 / 1.1f, 49.0f));
    EXPECT_GT(accel->velocity().x, 0.0f);
}

TEST_F(Bodies, AKinematicBodyLeftAloneSleepsAndAMoveWakesIt) {
    auto* kinematic = Put<SphereCollider>("kinematic", {0, 0, 0})->gameObject()->AddComponent<Rigidbody>();
    kinematic->set_isKinematic(true);
    Frames(90);  // a second and a half
    ASSERT_TRUE(kinematic->bullet()->isActive());
    Frames(60);  // more than two seconds without a move
    EXPECT_FALSE(kinematic->bullet()->isActive());
    EXPECT_NEAR(HitDistance(Down(0, 0)), 9.5f, 1e-3f) << "a sleeping body is still hit";
    kinematic->transform()->set_position({0, 1, 0});
    Physics::SyncTransforms();
    EXPECT_TRUE(kinematic->bullet()->isActive());
    EXPECT_NEAR(HitDistance(Down(0, 0)), 8.5f, 1e-3f);
    Frames(60);
    EXPECT_TRUE(kinematic->bullet()->isActive()) << "a second since the move";
}

// While nothing is simulated a step leaves the moves of kinematic bodies for the next query;
// the body's pose and every query still see the move.
TEST_F(Bodies, MovesWaitForTheNextQueryWhileNothingIsSimulated) {
    auto* kinematic = Put<SphereCollider>("kinematic", {0, 0, 0})->gameObject()->AddComponent<Rigidbody>();
    kinematic->set_isKinematic(true);
    PhysicsWorld& world = PhysicsWorld::Current();
    Frames(3);
    kinematic->transform()->set_position({0, 1, 0});
    Frames(3);
    EXPECT_TRUE(world.MovePending(kinematic));
    EXPECT_EQ(kinematic->position(), Vector3(0, 1, 0));
    EXPECT_NEAR(HitDistance(Down(0, 0)), 8.5f, 1e-3f);
    EXPECT_FALSE(world.MovePending(kinematic)) << "the query synced it";
    // With a simulated body in the world the step syncs every move first.
    Put<SphereCollider>("falling", {5, 0, 0})->gameObject()->AddComponent<Rigidbody>();
    kinematic->transform()->set_position({0, 2, 0});
    Frames(3);
    EXPECT_FALSE(world.MovePending(kinematic));
    EXPECT_EQ(FromBtOrigin(kinematic), Vector3(0, 2, 0));
}

// A body resting on a kinematic one goes to sleep once the kinematic body has slept: while it is
// awake it wakes whatever touches it, every step.
TEST_F(Bodies, ABodyRestingOnAStillKinematicBodySleeps) {
    auto* floor = Put<BoxCollider>("platform", {0, -0.5f, 0});
    floor->set_size({40, 1, 40});
    floor->gameObject()->AddComponent<Rigidbody>()->set_isKinematic(true);
    auto* ball = Put<SphereCollider>("ball", {0, 1, 0})->gameObject()->AddComponent<Rigidbody>();
    Frames(300);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.02f) << "resting on the platform";
    EXPECT_TRUE(ball->IsSleeping());
}

// Pairs are looked for from the simulated bodies: a kinematic body moved into a sleeping one
// (which does not move, so only its own search can find the kinematic body) wakes and pushes it.
TEST_F(Bodies, AKinematicBodyMovedIntoASleepingOnePushesIt) {
    Ground();
    auto* ball = Put<SphereCollider>("ball", {0, 0.5f, 0})->gameObject()->AddComponent<Rigidbody>();
    auto* pusher = Put<BoxCollider>("pusher", {-3, 0.5f, 0})->gameObject()->AddComponent<Rigidbody>();
    pusher->set_isKinematic(true);
    Frames(180);
    ASSERT_TRUE(ball->IsSleeping());
    for (int i = 0; i < 60; ++i) {
        pusher->transform()->set_position({-3 + 0.05f * static_cast<float>(i), 0.5f, 0});
        Frames(1);
    }
    EXPECT_FALSE(ball->IsSleeping());
    EXPECT_GT(ball->transform()->position().x, 0.3f) << "pushed along";
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f) << "still on the floor";
}

TEST_F(Bodies, TheCollisionMatrixLetsIgnoredLayersPassThrough) {
    Ground(9);
    auto* solid = Put<SphereCollider>("solid", {0, 2, 0}, 8)->gameObject()->AddComponent<Rigidbody>();
    auto* ghost = Put<SphereCollider>("ghost", {3, 2, 0}, 10)->gameObject()->AddComponent<Rigidbody>();
    Physics::IgnoreLayerCollision(10, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 10));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
    Frames(90);
    EXPECT_NEAR(solid->transform()->position().y, 0.5f, 0.05f);
    EXPECT_LT(ghost->transform()->position().y, -2.0f) << "fell through the floor";
    EXPECT_THROW(Physics::IgnoreLayerCollision(32, 0), std::invalid_argument);
}

TEST_F(Bodies, DisablingADestroyingBodyHandsItsCollidersOnAndTheyStayHittable) {
    auto* outer = Put<Rigidbody>("outer", {0, 0, 0});
    outer->set_isKinematic(true);
    auto* inner = GameObject::Create("inner");
    inner->transform()->SetParent(outer->transform(), false);
    auto* innerBody = inner->AddComponent<Rigidbody>();
    innerBody->set_isKinematic(true);
    auto* collider = inner->AddComponent<BoxCollider>();
    Physics::SyncTransforms();
    EXPECT_EQ(collider->attachedRigidbody(), innerBody);
    innerBody->set_enabled(false);
    Physics::SyncTransforms();
    EXPECT_EQ(collider->attachedRigidbody(), outer);
    // Without the outer body the collider is static, and still hit.
    GameObject* outerObject = outer->gameObject();
    Object::DestroyImmediate(outer);
    Physics::SyncTransforms();
    EXPECT_EQ(collider->attachedRigidbody(), nullptr);
    EXPECT_NEAR(HitDistance(Down(0, 0)), 9.5f, 1e-3f);
    Object::DestroyImmediate(outerObject);  // takes everything below with it
    EXPECT_LT(HitDistance(Down(0, 0)), 0);
    // A body made without colliders falls and is hit by nothing.
    auto* bare = GameObject::Create("bare")->AddComponent<Rigidbody>();
    Frames(10);
    EXPECT_LT(bare->transform()->position().y, 0.0f);
    EXPECT_TRUE(Physics::RaycastAll(Ray({0, 50, 0}, Vector3::down())).empty());
}

}  // namespace
