/*
 * Ties a shape to the Bullet world, either as part of a rigid body or as a static collision object
 * of its own. Enabling, shape edits and hierarchy changes only queue the collider with its world;
 * Rejoin does the work, leaving the old place, refreshing the shape and setting either body_ or
 * object_. Moves are queued too, and FollowTransform passes the new pose on. Leave has to come
 * before the shape is replaced, since Bullet keeps raw pointers to it.
 */
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayQuery.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using physics::FromBt;
using physics::ToBt;

Transform* RaycastHit::transform() const {
    Collider* c = collider();
    return c ? c->transform() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider();
    return c ? c->attachedRigidbody() : nullptr;
}

Collider::Collider() = default;

Collider::~Collider() {
    if (!world_) return;
    Leave();
    world_->Forget(this);
}

void Collider::set_isTrigger(bool value) {
    if (value == isTrigger_) return;
    isTrigger_ = value;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const { return body_; }

// Uses the live transform but the shape from the last join, so a move shows at once and a queued
// rebuild does not.
Bounds Collider::bounds() const {
    Transform* t = transform();
    if (!inWorld_ || !shape_) return Bounds(t->position(), Vector3::zero());
    btVector3 lo, hi;
    shape_->getAabb(ToBt(t->TransformPoint(center()), t->rotation()), lo, hi);
    Bounds b;
    b.SetMinMax(FromBt(lo), FromBt(hi));
    return b;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    // Syncing can rejoin this collider, so inWorld_, shape_ and the holder are read only
    // afterwards.
    if (world_) world_->SyncTransforms();
    if (!inWorld_ || !shape_) return false;
    btCollisionObject* holder = object_ ? object_.get() : static_cast<btCollisionObject*>(body_->bullet());
    Transform* t = transform();
    btTransform pose = ToBt(t->TransformPoint(center()), t->rotation());
    return physics::RaycastOne(ray, maxDistance, holder, shape_.get(), pose, const_cast<Collider*>(this), hit);
}

void Collider::OnEnable() {
    world_ = &PhysicsWorld::Current();
    Watch(transform());
    world_->QueueRejoin(this);
}

void Collider::OnDisable() {
    // Out of the world at once: a disabled collider is never hit, not even before the next sync.
    Leave();
    Watch(nullptr);
    if (world_) world_->Forget(this);
}

void Collider::ShapeChanged() {
    // NaN is unequal even to itself, so EnsureShape's comparison fails although the scale is
    // unchanged.
    shapeScale_ = Vector3(NAN, NAN, NAN);  // rebuilt on the next join
    if (world_ && isActiveAndEnabled()) world_->QueueRejoin(this);
}

void Collider::OnTransformChanged() {
    if (!inWorld_) return;
    world_->QueueMoved(this);
}

void Collider::OnHierarchyChanged() {
    // The nearest body above may be another one now.
    if (world_ && isActiveAndEnabled()) world_->QueueRejoin(this);
}

void Collider::Leave() {
    if (body_) {
        body_->RemoveCollider(this);
        body_ = nullptr;
    }
    if (object_) {
        world_->bullet().removeCollisionObject(object_.get());
        object_.reset();
    }
    inWorld_ = false;
}

// Keeps the shape while the scale matches exactly. Failure is not remembered: with shape_ null,
// each call asks MakeShape again.
bool Collider::EnsureShape() {
    Vector3 scale = transform()->lossyScale();
    if (shape_ && scale.x == shapeScale_.x && scale.y == shapeScale_.y && scale.z == shapeScale_.z) return true;
    shape_ = MakeShape(scale);
    shapeScale_ = scale;
    if (shape_) shape_->setUserPointer(this);
    return shape_ != nullptr;
}

void Collider::Rejoin() {
    Leave();
    if (!world_ || !isActiveAndEnabled() || IsDead()) return;
    // An earlier join may have ended the watch in favour of a body on the same object; this join
    // may land elsewhere.
    Watch(transform());
    if (!EnsureShape()) return;
    if (JoinsBodies()) {
        // The search starts at the collider's own object and skips disabled bodies: with one
        // disabled on the parent and one enabled on the grandparent, the grandparent's is taken.
        for (Transform* t = transform(); t; t = t->parent()) {
            auto* body = t->gameObject()->GetComponent<Rigidbody>();
            if (body && body->isActiveAndEnabled()) {
                body_ = body;
                break;
            }
        }
    }
    inWorld_ = true;
    if (body_) {
        body_->AddCollider(this);
        // On the body's own transform the body follows the pose and scale and passes on new
        // parents (Rigidbody::OnHierarchyChanged), so this collider stops watching: a moved
        // ragdoll bone then costs one change notice instead of two.
        if (body_->watched() == transform()) Watch(nullptr);
        return;
    }
    object_ = std::make_unique<btCollisionObject>();
    object_->setCollisionShape(shape_.get());
    // A void pointer has to be read back as the type it was stored as; Collider has two bases, so
    // the cast settles on Component.
    object_->setUserPointer(static_cast<Component*>(this));
    object_->setUserIndex(physics::kStandaloneCollider);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object_->setCollisionFlags(flags);
    Transform* t = transform();
    object_->setWorldTransform(ToBt(t->TransformPoint(center()), t->rotation()));
    // Clearing the StaticFilter bit from the mask keeps standalone colliders from pairing with
    // each other.
    world_->bullet().addCollisionObject(object_.get(), btBroadphaseProxy::StaticFilter,
                                        btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
}

void Collider::FollowTransform() {
    if (!inWorld_) return;
    Transform* t = transform();
    Vector3 scale = t->lossyScale();
    if (scale.x != shapeScale_.x || scale.y != shapeScale_.y || scale.z != shapeScale_.z) {
        Rejoin();
        return;
    }
    if (body_) {
        body_->UpdateCollider(this);
        return;
    }
    object_->setWorldTransform(ToBt(t->TransformPoint(center()), t->rotation()));
    // Setting the transform leaves the broadphase box where it was; this moves it along.
    world_->bullet().updateSingleAabb(object_.get());
}

Vector3 Collider::ScaledCenter() const { return Vector3::Scale(center(), transform()->lossyScale()); }

}  // namespace engine
