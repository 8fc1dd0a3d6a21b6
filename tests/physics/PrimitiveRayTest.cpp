// Ray casts against spheres, capsules and boxes, answered in closed form, against Bullet's own
// ray test of the same world (its convex casts): many random rays at random shapes under scaled,
// turned parents, static and as parts of bodies, and the edge cases one by one.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/physics/Rigidbody.h"
#include "physics/PhysicsFixture.h"

using namespace engine;

namespace {

// Bullet's answer for the nearest hit, with the same rules as the engine's casts: only
// fronts of triangles, and a ray that starts inside (fraction 0) hits nothing.
struct BulletAnswer {
    bool hit = false;
    float distance = 0;
    Vector3 point, normal;
};

BulletAnswer AskBullet(const Ray& ray, float length) {
    btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
    Vector3 end = ray.origin + ray.direction.normalized() * length;
    btVector3 to(end.x, end.y, end.z);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    cb.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    PhysicsWorld::Current().bullet().rayTest(from, to, cb);
    BulletAnswer a;
    if (!cb.hasHit() || cb.m_closestHitFraction <= 0) return a;
    a.hit = true;
    a.distance = cb.m_closestHitFraction * length;
    a.point = {cb.m_hitPointWorld.x(), cb.m_hitPointWorld.y(), cb.m_hitPointWorld.z()};
    btVector3 n = cb.m_hitNormalWorld.normalized();
    a.normal = {n.x(), n.y(), n.z()};
    return a;
}

// Whether a ray beside `ray`, at most `gap` to one side, hits `shape`.
bool PassesWithin(Collider* shape, const Ray& ray, float gap, float length) {
    Vector3 side = Vector3::Cross(ray.direction, std::abs(ray.direction.y) < 0.9f ? Vector3::up() : Vector3::right()).normalized();
    Vector3 other = Vector3::Cross(ray.direction, side);
    RaycastHit hit;
    for (Vector3 offset : {side, -side, other, -other, (side + other) * 0.7f, (side - other) * 0.7f,
                           (other - side) * 0.7f, (-side - other) * 0.7f})
        if (shape->Raycast(Ray(ray.origin + offset * gap, ray.direction), hit, length)) return true;
    return false;
}

// The pose Bullet holds for a collider's shape: its own object's, or its place in its body's.
btTransform ShapePose(const Collider* c) {
    if (c->standalone()) return c->standalone()->getWorldTransform();
    const btRigidBody* body = c->attachedRigidbody()->bullet();
    auto* compound = static_cast<const btCompoundShape*>(body->getCollisionShape());
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        if (compound->getChildShape(i) == c->shape()) return body->getWorldTransform() * compound->getChildTransform(i);
    ADD_FAILURE() << "the collider is not part of its body's shape";
    return btTransform::getIdentity();
}

// The point of a sphere's centre or a capsule's axis nearest to `p`, and the radius about it.
void NearestOnAxis(const Collider* c, Vector3 p, Vector3& nearest, float& radius) {
    btTransform pose = ShapePose(c);
    btVector3 local = pose.invXform(btVector3(p.x, p.y, p.z));
    btVector3 onAxis(0, 0, 0);
    if (c->shape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        auto* capsule = static_cast<const btCapsuleShape*>(c->shape());
        int axis = capsule->getUpAxis();
        onAxis[axis] = std::clamp(local[axis], -capsule->getHalfHeight(), capsule->getHalfHeight());
        radius = capsule->getRadius();
    } else {
        radius = static_cast<const btSphereShape*>(c->shape())->getRadius();
    }
    btVector3 w = pose * onAxis;
    nearest = {w.x(), w.y(), w.z()};
}

class PrimitiveRays : public vtest::PhysicsTest {
protected:
    std::mt19937 rng{20270103};
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    Vector3 InBox(float r) { return {Uniform(-r, r), Uniform(-r, r), Uniform(-r, r)}; }
    Quaternion AnyTurn() { return Quaternion::Euler(Uniform(-180, 180), Uniform(-180, 180), Uniform(-180, 180)); }

    // A random sphere, capsule or box under a scaled, turned parent at `where`; every third one
    // a part of a kinematic body on the parent (its compound shape, placed off the body's origin).
    Collider* RandomShape(Vector3 where, int kind) {
        auto* parent = GameObject::Create("parent");
        parent->transform()->set_position(where);
        parent->transform()->set_rotation(AnyTurn());
        parent->transform()->set_localScale({Uniform(0.3f, 3), Uniform(0.3f, 3), Uniform(0.3f, 3)});
        if (kind % 3 == 2) parent->AddComponent<Rigidbody>()->set_isKinematic(true);
        auto* child = GameObject::Create("shape");
        child->transform()->SetParent(parent->transform(), false);
        child->transform()->set_localPosition(InBox(0.5f));
        child->transform()->set_localRotation(AnyTurn());
        switch (kind % 4) {
            case 0: {
                auto* s = child->AddComponent<SphereCollider>();
                s->set_radius(Uniform(0.05f, 1.5f));
                s->set_center(InBox(0.3f));
                return s;
            }
            case 1:
            case 3: {
                auto* c = child->AddComponent<CapsuleCollider>();
                c->set_radius(Uniform(0.05f, 0.8f));
                c->set_height(Uniform(0, 4));  // below twice the radius: a sphere
                c->set_direction(kind % 3);
                c->set_center(InBox(0.3f));
                return c;
            }
            default: {
                auto* b = child->AddComponent<BoxCollider>();
                b->set_size({Uniform(0.05f, 3), Uniform(0.05f, 3), Uniform(0.05f, 3)});
                b->set_center(InBox(0.3f));
                return b;
            }
        }
    }
};

TEST_F(PrimitiveRays, MatchBulletsRayTestOverManyRandomRaysAndShapes) {
    constexpr int kShapes = 240;
    constexpr int kRaysPerShape = 40;
    constexpr float kLength = 60;
    // How short of the surface Bullet's convex cast stops (along the normal), and how far a
    // grazing ray may pass for it to report a hit.
    constexpr float kBulletStop = 0.02f;
    constexpr float kBulletGraze = 0.1f;
    int hits = 0, misses = 0, grazed = 0;
    for (int s = 0; s < kShapes; ++s) {
        // Far apart, so each shape's rays meet that shape alone.
        Vector3 where(static_cast<float>(s % 16) * 200.0f - 1500, 3, static_cast<float>(s / 16) * 200.0f - 1500);
        Collider* shape = RandomShape(where, s);
        Physics::SyncTransforms();
        Bounds box = shape->bounds();
        for (int r = 0; r < kRaysPerShape; ++r) {
            // From outside or (now and then) inside, aimed near the shape.
            Vector3 origin = r % 8 == 0 ? box.center + InBox(0.2f) : where + InBox(25);
            Vector3 target = box.center + Vector3::Scale(box.extents, InBox(1.2f));
            Ray ray(origin, (target - origin).normalized());
            RaycastHit ours;
            bool hit = Physics::Raycast(ray, &ours, kLength);
            BulletAnswer theirs = AskBullet(ray, kLength);
            SCOPED_TRACE("shape " + std::to_string(s) + " ray " + std::to_string(r));
            if (hit != theirs.hit) {
                // Bullet's convex cast stops short of a surface, so it may find a ray that
                // passes close by: a ray beside it then meets the exact shape.
                if (!theirs.hit) {
                    // Or one that starts that close to it, which Bullet takes as starting inside.
                    EXPECT_LT(ours.distance, kBulletGraze);
                } else {
                    EXPECT_TRUE(PassesWithin(shape, ray, kBulletGraze, kLength));
                }
                ++grazed;
                continue;
            }
            if (!hit) {
                ++misses;
                continue;
            }
            ++hits;
            EXPECT_EQ(ours.collider(), shape);
            // Bullet's point is within its stopping distance of the surface: along a grazing ray
            // that is farther, by the angle.
            float across = std::abs(Vector3::Dot(ours.normal, ray.direction));
            EXPECT_LT(std::abs(ours.distance - theirs.distance) * across, kBulletStop);
            EXPECT_LT((ours.point - ray.GetPoint(ours.distance)).magnitude(), 1e-3f);  // float at 2,000 units
            EXPECT_NEAR(ours.normal.magnitude(), 1.0f, 1e-4f);
            EXPECT_LT(Vector3::Dot(ours.normal, ray.direction), 0.0f);
            if (dynamic_cast<BoxCollider*>(shape)) {
                // A face's normal (Bullet's leans between the faces near an edge or corner).
                float face = 0;
                for (Vector3 axis : {Vector3::right(), Vector3::up(), Vector3::forward()})
                    face = std::max(face, std::abs(Vector3::Dot(ours.normal, shape->transform()->TransformDirection(axis))));
                EXPECT_GT(face, 0.9999f);
            } else {
                // Round shapes: the normal points from the nearest point of the axis (a sphere:
                // its centre) to the hit, which lies a radius from it.
                Vector3 axisPoint;
                float radius;
                NearestOnAxis(shape, ours.point, axisPoint, radius);
                EXPECT_NEAR((ours.point - axisPoint).magnitude(), radius, 1e-3f);
                EXPECT_GT(Vector3::Dot(ours.normal, (ours.point - axisPoint).normalized()), 0.9999f);
                if (across > 0.2f) {
                    EXPECT_GT(Vector3::Dot(ours.normal, theirs.normal), 0.9f);
                }
            }
            // The collider alone gives the same hit.
            RaycastHit alone;
            ASSERT_TRUE(shape->Raycast(ray, alone, kLength));
            EXPECT_NEAR(alone.distance, ours.distance, 1e-4f);
        }
    }
    // The rays are aimed to find both answers often.
    EXPECT_GT(hits, kShapes * kRaysPerShape / 4);
    EXPECT_GT(misses, kShapes * kRaysPerShape / 10);
    EXPECT_LT(grazed, kShapes * kRaysPerShape / 100);
}

TEST_F(PrimitiveRays, EdgeCases) {
    auto* sphere = Put<SphereCollider>("sphere", {0, 0, 10});  // radius 0.5
    auto* capsule = Put<CapsuleCollider>("capsule", {10, 0, 10});  // radius 0.5, y from -1 to 1
    auto* box = Put<BoxCollider>("box", {20, 0, 10});              // half size 0.5
    auto* flat = Put<BoxCollider>("flat", {30, 0, 10});
    flat->set_size({2, 0, 2});  // no thickness: kept as a thin box
    auto* dot = Put<SphereCollider>("dot", {40, 0, 10});
    dot->set_radius(0);
    auto* scaled = GameObject::Create("scaled");
    scaled->transform()->set_position({50, 0, 10});
    scaled->transform()->set_localScale({4, 1, 1});
    auto* stretched = GameObject::Create("stretched");
    stretched->transform()->SetParent(scaled->transform(), false);
    auto* wide = stretched->AddComponent<SphereCollider>();  // radius 0.5 by the largest scale: 2
    Physics::SyncTransforms();

    struct Case {
        const char* what;
        Vector3 origin, direction;
        Collider* expected;  // null: nothing
        float distance;
        Vector3 normal;
    } cases[] = {
        {"sphere head on", {0, 0, 0}, {0, 0, 1}, sphere, 9.5f, {0, 0, -1}},
        {"sphere grazed just inside", {0.4999f, 0, 0}, {0, 0, 1}, sphere, 9.99f, {1, 0, -0.02f}},
        {"sphere passed just outside", {0.5001f, 0, 0}, {0, 0, 1}, nullptr, 0, {}},
        {"from inside the sphere", {0, 0, 10}, {0, 0, 1}, nullptr, 0, {}},
        {"from the sphere's surface outwards", {0, 0, 9.5f}, {0, 0, -1}, nullptr, 0, {}},
        {"capsule's side", {10, 0.3f, 0}, {0, 0, 1}, capsule, 9.5f, {0, 0, -1}},
        {"capsule's end along its axis", {10, 5, 10}, {0, -1, 0}, capsule, 4, {0, 1, 0}},
        {"from inside the capsule's end", {10, -0.9f, 10}, {0, 1, 0}, nullptr, 0, {}},
        {"box's face", {20, 0, 0}, {0, 0, 1}, box, 9.5f, {0, 0, -1}},
        {"box's face beside another face", {20.4999f, 0.2f, 0}, {0, 0, 1}, box, 9.5f, {0, 0, -1}},
        {"box's edge passed just outside", {20.5001f, 0.2f, 0}, {0, 0, 1}, nullptr, 0, {}},
        {"from inside the box", {20, 0, 10}, {0, 1, 0}, nullptr, 0, {}},
        {"flat box from above", {30.5f, 5, 10.5f}, {0, -1, 0}, flat, 4.9995f, {0, 1, 0}},
        {"zero-radius sphere", {40, 0, 0}, {0, 0, 1}, dot, 9.9995f, {0, 0, -1}},
        {"sphere under a stretched parent", {50, 0, 0}, {0, 0, 1}, wide, 8, {0, 0, -1}},
        {"beyond the ray's length", {0, 0, -1990.6f}, {0, 0, 1}, nullptr, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ray ray(c.origin, c.direction);
        RaycastHit hit;
        bool found = Physics::Raycast(ray, &hit, 2000);
        BulletAnswer theirs = AskBullet(ray, 2000);
        EXPECT_EQ(found, c.expected != nullptr);
        EXPECT_EQ(theirs.hit, c.expected != nullptr);
        if (!found || !c.expected) continue;
        EXPECT_EQ(hit.collider(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_NEAR(hit.distance, theirs.distance, 0.01f);
        EXPECT_GT(Vector3::Dot(hit.normal, c.normal.normalized()), 0.9999f);
        EXPECT_NEAR((hit.point - (c.origin + c.direction.normalized() * hit.distance)).magnitude(), 0, 1e-3f);
    }
}

}  // namespace
