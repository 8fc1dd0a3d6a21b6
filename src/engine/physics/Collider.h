#pragma once
// A shape that rays hit and bodies collide with, following its object's transform.
//
// A collider is in the physics world while it is enabled on an active object and has a shape.
// It moves with the nearest enabled Rigidbody on its object or above it (as part of that body's
// compound shape); without one it is a static collider that follows its transform whenever the
// transform moves. Triggers and non-convex mesh colliders never join a body's shape: they follow
// their transform (so a trigger under a falling body moves with it, a step behind) and never push
// anything. The transform's world scale sizes the shape; shear from non-uniform scale under
// rotation is not represented.
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"
#include "engine/physics/PhysicsMember.h"
#include "engine/physics/RaycastHit.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

struct ReadContext;

class PhysicsWorld;
class Rigidbody;

class Collider : public Behaviour, public PhysicsMember {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void set_isTrigger(bool value);
    // The body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // The world-space box around the shape (empty, at the transform, while not in the world).
    Bounds bounds() const;
    // This collider alone against a ray; the ray starting inside the shape gives no hit.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("isTrigger", isTrigger_);
    }

    // Internal to the physics world.
    bool inWorld() const { return inWorld_; }
    // Can be part of a rigid body's compound shape.
    bool JoinsBodies() const { return !isTrigger_ && IsConvex(); }
    btCollisionShape* shape() const { return shape_.get(); }
    btCollisionObject* standalone() const { return object_.get(); }
    // The shape's centre in the transform's local space (scaled: relative to its pose).
    virtual Vector3 center() const { return {}; }
    Vector3 ScaledCenter() const;

protected:
    // The Bullet shape for the fields at the given world scale, or null when there is no shape
    // (a mesh collider without a mesh).
    virtual std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) const = 0;
    virtual bool IsConvex() const { return true; }
    // A field that shapes the collider changed: rebuild it before the next step or query.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    void OnTransformChanged() override;
    void OnHierarchyChanged() override;
    // Leaves the world, then joins it again as the fields, the scene and the bodies now say.
    void Rejoin();
    void Leave();
    // Refreshes the standalone object's pose, or the body's record of this collider.
    void FollowTransform() override;
    bool EnsureShape();

    bool isTrigger_ = false;
    PhysicsWorld* world_ = nullptr;
    bool inWorld_ = false;
    std::unique_ptr<btCollisionShape> shape_;
    Vector3 shapeScale_;
    std::unique_ptr<btCollisionObject> object_;  // while static
    Rigidbody* body_ = nullptr;                   // while part of a body
};

}  // namespace engine
