#pragma once
// Ray casts through one engine's physics world (behind Physics and Collider::Raycast).
#include <cstddef>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

class btCollisionObject;
class btCollisionShape;
class btTransform;

namespace engine {

class Collider;
class PhysicsWorld;

namespace physics {

// What a Bullet object's user index says its user pointer is.
constexpr int kStandaloneCollider = 1;  // a Collider (as Component*)
constexpr int kBody = 2;                // a Rigidbody (as Component*); its compound's children are colliders

// Rays longer than this are cut to it (an "infinite" ray included).
constexpr float kMaxRayDistance = 100000.0f;

struct RayFilter {
    int layerMask = ~0;
    bool hitTriggers = true;
};

// The filter a query with these arguments applies in `world` (UseGlobal follows the world's
// queriesHitTriggers).
RayFilter FilterFor(const PhysicsWorld& world, int layerMask, QueryTriggerInteraction triggers);

// The segment a ray covers, or false when nothing can be hit: a zero, infinite or NaN
// direction, a non-finite origin, or a distance that is NaN or not above zero.
bool RaySegment(const Ray& ray, float maxDistance, Vector3& from, Vector3& to, float& length);

// Every collider the ray hits (one hit each, its nearest), appended to `out` nearest first.
void RaycastAllInto(PhysicsWorld& world, const Ray& ray, float maxDistance, RayFilter filter,
                    std::vector<RaycastHit>& out);
// The nearest hit.
bool RaycastClosest(PhysicsWorld& world, const Ray& ray, float maxDistance, RayFilter filter, RaycastHit& hit);
// One shape at a pose, for Collider::Raycast.
bool RaycastOne(const Ray& ray, float maxDistance, btCollisionObject* holder, const btCollisionShape* shape,
                const btTransform& pose, Collider* collider, RaycastHit& hit);

}  // namespace physics
}  // namespace engine
