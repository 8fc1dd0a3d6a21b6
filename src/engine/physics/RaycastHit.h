#pragma once
// What a ray cast found: where, the surface normal there, how far along the ray, and what.
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;  // unit length, facing the ray's origin
    float distance = 0.0f;
    // The triangle of a mesh collider that was hit, else -1.
    int triangleIndex = -1;
    Ref<Collider> colliderRef;

    Collider* collider() const { return colliderRef.get(); }
    // The hit collider's transform and the rigid body it moves with (null when none).
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

}  // namespace engine
