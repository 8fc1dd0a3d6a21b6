#pragma once
// Rays against the primitive collider shapes (sphere, capsule, box), worked out in closed form.
//
// Ray casts spend most of their narrow phase on the boxes and capsules of character bones;
// Bullet answers each with an iterative convex cast, these answer it with a few multiplications.
// The answers are the same as Bullet's (the point where the ray first enters the shape, the
// outward normal there), exact rather than converged. Other shapes (meshes, convex hulls) stay
// with Bullet.
#include <LinearMath/btTransform.h>

class btCollisionShape;

namespace engine::physics {

struct PrimitiveRayHit {
    btScalar fraction = 1;  // along from -> to
    btVector3 normal;       // world space, unit, facing the ray's origin
};

// Whether `shape` is one of the shapes RayPrimitive answers.
bool IsPrimitiveShape(const btCollisionShape& shape);

// The first point where the segment from -> to enters `shape` placed at `pose`. False when it
// misses, when it starts inside or on the surface (a ray starting inside a shape does not hit
// it), when from == to, or when the shape is not a primitive one.
bool RayPrimitive(const btCollisionShape& shape, const btTransform& pose, const btVector3& from, const btVector3& to,
                  PrimitiveRayHit& hit);

}  // namespace engine::physics
