#include "engine/physics/RayQuery.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PrimitiveRay.h"

namespace engine::physics {

namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Accepts(const Collider* c, RayFilter filter) {
    if (!c || !c->inWorld() || c->IsDead()) return false;
    // Masking with 31 keeps the shift below the width of the mask. Layer 5 passes a mask of 32,
    // since 32 >> 5 is 1. The mask is made unsigned first because the default ~0 is negative as an
    // int.
    int layer = c->gameObject()->layer & 31;
    if (!((static_cast<unsigned>(filter.layerMask) >> layer) & 1u)) return false;
    return filter.hitTriggers || !c->isTrigger();
}

// The collider behind one ray result: a static collider, or the compound child of a body that
// Bullet names by its index.
Collider* ColliderOf(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) {
    // The void pointer was stored from a Component*, so it must be cast back to that type before
    // going down to Collider; a direct cast could give a wrong address.
    if (o->getUserIndex() == kStandaloneCollider) return static_cast<Collider*>(static_cast<Component*>(o->getUserPointer()));
    if (o->getUserIndex() != kBody || !info) return nullptr;
    auto* compound = static_cast<const btCompoundShape*>(o->getCollisionShape());
    // A body without colliders carries an empty shape instead of the compound, so the shape type
    // is checked before any child is read.
    if (compound->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return nullptr;
    int child = info->m_triangleIndex;
    if (child < 0 || child >= compound->getNumChildShapes()) return nullptr;
    // This cast has no Component step, so a child shape's user pointer must have been stored as a
    // Collider*.
    return static_cast<Collider*>(compound->getChildShape(child)->getUserPointer());
}

// Collects accepted hits; with `closest`, only the nearest (and Bullet prunes farther ones).
struct HitCollector : btCollisionWorld::RayResultCallback {
    btVector3 from, to;
    float length = 0;
    RayFilter filter;
    bool closest = false;
    std::vector<RaycastHit>* all = nullptr;
    RaycastHit best;
    Collider* only = nullptr;  // Collider::Raycast: the one collider to report

    HitCollector() {
        // Mesh colliders are hit only from the front of their triangles.
        m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    }

    // A standalone collider can be judged here, before the costly shape test. A body may mix
    // layers and triggers among its children, so it passes whole and addSingleResult judges the
    // child that was hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kStandaloneCollider) return Accepts(ColliderOf(o, nullptr), filter);
        return o->getUserIndex() == kBody;
    }

    // The returned fraction tells Bullet how far along the ray to keep looking. It shrinks with
    // each hit in the closest and single-collider modes; when gathering all hits it stays at its
    // starting value, so farther ones are still reported.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = only ? only : ColliderOf(r.m_collisionObject, r.m_localShapeInfo);
        if (!only && !Accepts(c, filter)) return m_closestHitFraction;
        // A ray that starts inside a shape does not hit it.
        if (r.m_hitFraction <= 0) return m_closestHitFraction;
        RaycastHit hit;
        // Bullet may give the normal in the object's own space; turning it by the object's
        // rotation brings it to world space.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.length2() > 0) n.normalize();
        hit.normal = FromBt(n);
        hit.point = FromBt(from.lerp(to, r.m_hitFraction));
        // The fraction runs from 0 to 1 over the segment: 0.25 of a length of 10 is a distance of
        // 2.5.
        hit.distance = r.m_hitFraction * length;
        // For a body the same index names a compound child, not a triangle, so it is passed on
        // only for a standalone mesh.
        bool mesh = r.m_localShapeInfo && r.m_collisionObject->getUserIndex() == kStandaloneCollider &&
                    r.m_collisionObject->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
        hit.triangleIndex = mesh ? r.m_localShapeInfo->m_triangleIndex : -1;
        hit.colliderRef = Ref<Collider>(c);
        // hasHit() tests this pointer; if it were left unset, RaycastClosest and RaycastOne would
        // report a miss.
        m_collisionObject = r.m_collisionObject;
        if (closest || only) {
            m_closestHitFraction = r.m_hitFraction;
            best = std::move(hit);
        } else {
            all->push_back(std::move(hit));
        }
        return m_closestHitFraction;
    }
};

// Passes a compound child's hits on as that child's (Bullet names the child by its index in the
// shape info's triangle index, as its own compound ray test does).
struct ChildResults : btCollisionWorld::RayResultCallback {
    btCollisionWorld::RayResultCallback& outer;
    int child;

    ChildResults(btCollisionWorld::RayResultCallback& o, int index) : outer(o), child(index) {
        m_closestHitFraction = outer.m_closestHitFraction;
        m_flags = outer.m_flags;
        m_collisionFilterGroup = outer.m_collisionFilterGroup;
        m_collisionFilterMask = outer.m_collisionFilterMask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return outer.needsCollision(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = child;
        r.m_localShapeInfo = &info;
        btScalar f = outer.addSingleResult(r, normalInWorldSpace);
        m_closestHitFraction = outer.m_closestHitFraction;
        return f;
    }
};

// The narrow phase of one shape at a pose: spheres, capsules and boxes in closed form, other
// shapes through Bullet. `child` is the shape's index in its body's compound shape, or -1.
void TestShape(HitCollector& cb, const btTransform& rayFrom, const btTransform& rayTo, btCollisionObject* object,
               const btCollisionShape* shape, const btTransform& pose, int child) {
    if (IsPrimitiveShape(*shape)) {
        PrimitiveRayHit found;
        if (!RayPrimitive(*shape, pose, cb.from, cb.to, found) || !(found.fraction < cb.m_closestHitFraction)) return;
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = child;
        btCollisionWorld::LocalRayResult r(object, child >= 0 ? &info : nullptr, found.normal, found.fraction);
        cb.addSingleResult(r, true);
        return;
    }
    if (child < 0) {
        btCollisionWorld::rayTestSingle(rayFrom, rayTo, object, shape, pose, cb);
        return;
    }
    ChildResults results(cb, child);
    btCollisionWorld::rayTestSingle(rayFrom, rayTo, object, shape, pose, results);
}

void TestObject(HitCollector& cb, const btTransform& rayFrom, const btTransform& rayTo, btCollisionObject* object) {
    const btCollisionShape* shape = object->getCollisionShape();
    const btTransform& pose = object->getWorldTransform();
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
        TestShape(cb, rayFrom, rayTo, object, shape, pose, -1);
        return;
    }
    auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        TestShape(cb, rayFrom, rayTo, object, compound->getChildShape(i), pose * compound->getChildTransform(i), i);
        if (cb.m_closestHitFraction == 0) return;
    }
}

// The candidates of one ray: every object whose box the ray crosses.
struct CandidateWalk : btBroadphaseRayCallback {
    HitCollector& cb;
    btTransform rayFrom = btTransform::getIdentity(), rayTo = btTransform::getIdentity();

    explicit CandidateWalk(HitCollector& collector) : cb(collector) {
        rayFrom.setOrigin(cb.from);
        rayTo.setOrigin(cb.to);
        btVector3 dir = (cb.to - cb.from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(cb.to - cb.from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (cb.m_closestHitFraction == 0) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (cb.needsCollision(object->getBroadphaseHandle())) TestObject(cb, rayFrom, rayTo, object);
        return true;
    }
};

// The walk of the broadphase trees. It visits the nodes Bullet's own walk (rayTest) visits, in
// the same order and with the same box test, without what that walk does for a ray with a box
// of its own (the node's box grown by it at every node) and without its stack's size checks: a
// ray through a crowd tests several hundred nodes.
void Cast(PhysicsWorld& world, HitCollector& cb) {
    CandidateWalk walk(cb);
    std::vector<const btDbvtNode*>& stack = world.rayStack();
    for (const btDbvt& tree : world.broadphase().m_sets) {
        if (!tree.m_root) continue;
        stack.clear();
        stack.push_back(tree.m_root);
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            const btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
            btScalar enter = 1;
            if (!btRayAabb2(cb.from, walk.m_rayDirectionInverse, walk.m_signs, bounds, enter, 0, walk.m_lambda_max))
                continue;
            if (node->isinternal()) {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
            } else {
                walk.process(static_cast<const btBroadphaseProxy*>(node->data));
            }
        }
    }
}

}  // namespace

RayFilter FilterFor(const PhysicsWorld& world, int layerMask, QueryTriggerInteraction triggers) {
    RayFilter f;
    f.layerMask = layerMask;
    f.hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                    (triggers == QueryTriggerInteraction::UseGlobal && world.queriesHitTriggers);
    return f;
}

bool RaySegment(const Ray& ray, float maxDistance, Vector3& from, Vector3& to, float& length) {
    Vector3 d = ray.direction;
    // The limit is on the squared length, so directions shorter than about 1e-6 are refused before
    // normalizing.
    if (!Finite(ray.origin) || !Finite(d) || d.sqrMagnitude() < 1e-12f) return false;
    if (std::isnan(maxDistance) || !(maxDistance > 0)) return false;
    length = std::min(maxDistance, kMaxRayDistance);
    from = ray.origin;
    to = ray.origin + d.normalized() * length;
    return true;
}

void RaycastAllInto(PhysicsWorld& world, const Ray& ray, float maxDistance, RayFilter filter,
                    std::vector<RaycastHit>& out) {
    size_t first = out.size();
    HitCollector cb;
    Vector3 from, to;
    if (!RaySegment(ray, maxDistance, from, to, cb.length)) return;
    cb.from = ToBt(from);
    cb.to = ToBt(to);
    cb.filter = filter;
    cb.all = &out;
    Cast(world, cb);
    auto begin = out.begin() + static_cast<std::ptrdiff_t>(first);
    std::sort(begin, out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    // A mesh collider reports every front face the ray crosses; keep its nearest.
    auto keep = begin;
    auto seenBefore = [&](auto it) {
        return it->triangleIndex >= 0 &&
               std::any_of(begin, keep, [&](const RaycastHit& h) { return h.colliderRef == it->colliderRef; });
    };
    for (auto it = begin; it != out.end(); ++it)
        if (!seenBefore(it)) {
            if (keep != it) *keep = std::move(*it);
            ++keep;
        }
    out.erase(keep, out.end());
}

bool RaycastClosest(PhysicsWorld& world, const Ray& ray, float maxDistance, RayFilter filter, RaycastHit& hit) {
    HitCollector cb;
    Vector3 from, to;
    if (!RaySegment(ray, maxDistance, from, to, cb.length)) return false;
    cb.from = ToBt(from);
    cb.to = ToBt(to);
    cb.filter = filter;
    cb.closest = true;
    Cast(world, cb);
    if (!cb.hasHit()) return false;
    hit = std::move(cb.best);
    return true;
}

bool RaycastOne(const Ray& ray, float maxDistance, btCollisionObject* holder, const btCollisionShape* shape,
                const btTransform& pose, Collider* collider, RaycastHit& hit) {
    HitCollector cb;
    Vector3 from, to;
    if (!RaySegment(ray, maxDistance, from, to, cb.length)) return false;
    cb.from = ToBt(from);
    cb.to = ToBt(to);
    cb.only = collider;
    btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
    a.setOrigin(cb.from);
    b.setOrigin(cb.to);
    TestShape(cb, a, b, holder, shape, pose, -1);
    if (!cb.hasHit()) return false;
    hit = std::move(cb.best);
    return true;
}

}  // namespace engine::physics
