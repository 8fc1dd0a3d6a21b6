#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BodyShape.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayQuery.h"

namespace engine {

using physics::FromBt;
using physics::ToBt;

namespace {

// A body without colliders has this shape: it falls, collides with nothing and is never hit.
btEmptyShape& NoShape() {
    // One instance serves every body that has no colliders.
    static btEmptyShape shape;
    return shape;
}

void CheckNotNegative(const char* what, float v) {
    if (std::isnan(v) || v < 0)
        throw std::invalid_argument(std::string("Rigidbody.") + what + " must not be negative, got " + std::to_string(v));
}

}  // namespace

Rigidbody::Rigidbody() : compound_(std::make_unique<physics::BodyShape>()) {
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, &NoShape(), btVector3(1, 1, 1));
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(static_cast<Component*>(this));
    body_->setUserIndex(physics::kBody);
}

Rigidbody::~Rigidbody() {
    if (world_) {
        // Bullet must let go of the body before it is freed, and the colliders must lose their
        // pointers to it.
        Leave();
        for (Collider* c : colliders_) c->body_ = nullptr, c->inWorld_ = false;
        world_->Forget(this);
    }
    while (compound_->getNumChildShapes() > 0) compound_->removeChildShapeByIndex(compound_->getNumChildShapes() - 1);
}

void Rigidbody::CheckFields(ReadContext& ctx) const {
    // Zero is refused as well: Bullet takes a mass of 0 to mean immovable, and set_mass divides by
    // the old mass.
    if (std::isnan(mass_) || !(mass_ > 0)) ctx.Fail("field 'mass': must be greater than 0, got " + std::to_string(mass_));
    if (std::isnan(drag_) || drag_ < 0) ctx.Fail("field 'drag': must not be negative, got " + std::to_string(drag_));
    if (std::isnan(angularDrag_) || angularDrag_ < 0)
        ctx.Fail("field 'angularDrag': must not be negative, got " + std::to_string(angularDrag_));
}

// Inertia grows in proportion to mass, so going from 1 to 3 triples it. The ratio needs the old
// mass_, which is why the field is stored after the body is updated.
void Rigidbody::set_mass(float m) {
    if (std::isnan(m) || !(m > 0)) throw std::invalid_argument("Rigidbody.mass must be greater than 0, got " + std::to_string(m));
    // At once, so a push given before the body's next sync already feels the new mass.
    if (!isKinematic_) body_->setMassProps(m, body_->getLocalInertia() * (m / mass_));
    mass_ = m;
    Changed();
}

void Rigidbody::set_drag(float d) {
    CheckNotNegative("drag", d);
    drag_ = d;
    // No real step is -1 seconds long, so this makes the next ApplyDamping recompute instead of
    // returning early.
    dampingStep_ = -1;
}

void Rigidbody::set_angularDrag(float d) {
    CheckNotNegative("angularDrag", d);
    angularDrag_ = d;
    dampingStep_ = -1;
}

void Rigidbody::set_useGravity(bool g) {
    useGravity_ = g;
    ApplyGravitySetting();
}

void Rigidbody::set_isKinematic(bool k) {
    if (k == isKinematic_) return;
    isKinematic_ = k;
    // Flags, mass and collision group are all chosen in Rebuild, so the switch reaches Bullet only
    // then.
    Changed();
}

// Awake from now on, for Bullet's deactivation time (PhysicsWorld::SleepIdleKinematic).
void Rigidbody::KinematicMoved() {
    movedAt_ = world_->simulatedTime();
    if (awakeSlot_ < 0) world_->KinematicAwake(this);
}

void Rigidbody::Changed() {
    // A disabled body needs no queueing, since OnEnable always asks for a rebuild.
    if (world_ && isActiveAndEnabled()) world_->QueueRebuild(this);
}

Vector3 Rigidbody::velocity() const { return isKinematic_ ? Vector3() : FromBt(body_->getLinearVelocity()); }

void Rigidbody::set_velocity(Vector3 v) {
    if (isKinematic_) return;
    body_->setLinearVelocity(ToBt(v));
    // Bullet does not move a sleeping body, so a new velocity would have no effect without waking
    // it.
    body_->activate(true);
}

Vector3 Rigidbody::angularVelocity() const { return isKinematic_ ? Vector3() : FromBt(body_->getAngularVelocity()); }

void Rigidbody::set_angularVelocity(Vector3 v) {
    if (isKinematic_) return;
    body_->setAngularVelocity(ToBt(v));
    body_->activate(true);
}

// A moved transform whose move waits for the sync gives the pose the sync will give the body.
Vector3 Rigidbody::position() const {
    if (!inWorld_ || world_->MovePending(this)) return transform()->position();
    return FromBt(body_->getWorldTransform().getOrigin());
}

Quaternion Rigidbody::rotation() const {
    if (!inWorld_ || world_->MovePending(this)) return transform()->rotation();
    return FromBt(body_->getWorldTransform().getRotation());
}

// The move goes through the transform, whose change notice queues the body; Bullet sees the new
// place at the next sync.
void Rigidbody::MovePosition(Vector3 p) { transform()->set_position(p); }
void Rigidbody::MoveRotation(Quaternion q) { transform()->set_rotation(q); }

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic_) return;
    btVector3 f = ToBt(force);
    // The first two modes act over the next step, the last two change velocity at once. For a mass
    // of 2 and a force of 10, Force accelerates by 5 and Acceleration by 10; Impulse adds 5 to the
    // velocity and VelocityChange adds 10.
    switch (mode) {
        case ForceMode::Force: body_->applyCentralForce(f); break;
        case ForceMode::Acceleration: body_->applyCentralForce(f * mass_); break;
        case ForceMode::Impulse: body_->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: body_->setLinearVelocity(body_->getLinearVelocity() + f); break;
    }
    body_->activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (isKinematic_) return;
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: body_->applyTorque(t); break;
        // Torque is inertia times angular acceleration. Bullet stores the inverse world tensor, so
        // it is inverted back to get the inertia.
        case ForceMode::Acceleration: body_->applyTorque(body_->getInvInertiaTensorWorld().inverse() * t); break;
        case ForceMode::Impulse: body_->applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange: body_->setAngularVelocity(body_->getAngularVelocity() + t); break;
    }
    body_->activate(true);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    if (isKinematic_) return;
    btVector3 f = ToBt(force);
    // Bullet wants the point as a world-space offset from the centre of mass, which is the body's
    // origin.
    btVector3 rel = ToBt(position) - body_->getWorldTransform().getOrigin();
    switch (mode) {
        case ForceMode::Force: body_->applyForce(f, rel); break;
        case ForceMode::Acceleration: body_->applyForce(f * mass_, rel); break;
        case ForceMode::Impulse: body_->applyImpulse(f, rel); break;
        // Sent as an impulse scaled by mass, so the linear velocity changes by exactly `force`
        // while the offset still adds spin.
        case ForceMode::VelocityChange: body_->applyImpulse(f * mass_, rel); break;
    }
    body_->activate(true);
}

bool Rigidbody::IsSleeping() const { return !isKinematic_ && inWorld_ && !body_->isActive(); }

void Rigidbody::Sleep() {
    if (isKinematic_ || !inWorld_) return;
    // Velocities are cleared first, or the body would carry on with its old motion when woken.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    body_->activate(true);
    if (isKinematic_ && inWorld_) KinematicMoved();
}

void Rigidbody::OnEnable() {
    // Must come first, since the queueing below goes through it. The body itself enters Bullet
    // later, in Rebuild.
    world_ = &PhysicsWorld::Current();
    Watch(transform());
    world_->QueueRebuild(this);
    // Colliders below may have moved with a body further up, or been static, until now.
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>())
        if (c->isActiveAndEnabled()) world_->QueueRejoin(c);
}

void Rigidbody::OnDisable() {
    // The body leaves Bullet before its compound is taken apart, so the world never holds a
    // half-emptied shape.
    Leave();
    // The colliders go to the next body up, or become static.
    for (Collider* c : colliders_) {
        compound_->removeChildShape(c->shape());
        c->body_ = nullptr;
        c->inWorld_ = false;
        world_->QueueRejoin(c);
    }
    colliders_.clear();
    Watch(nullptr);
    world_->Forget(this);
}

void Rigidbody::AddCollider(Collider* c) {
    colliders_.push_back(c);
    // The compound is left alone here; Rebuild fills it from colliders_. world_ must already be
    // set, so a collider can be added only after OnEnable has run.
    world_->QueueRebuild(this);
}

void Rigidbody::RemoveCollider(Collider* c) {
    std::erase(colliders_, c);
    // At once: the collider may free its shape right after.
    if (c->shape()) compound_->removeChildShape(c->shape());
    // The compound and its inertia no longer match the colliders, so the body stays out until the
    // queued rebuild.
    if (inWorld_) Leave();
    if (world_ && isActiveAndEnabled()) world_->QueueRebuild(this);
}

namespace {

// A collider's pose relative to its body's pose.
btTransform RelativePose(const Transform* body, const Collider* c) {
    const Transform* t = c->transform();
    // Only the body's position and rotation are undone, not its scale, so the offset stays in
    // world units. With an unrotated body at (5, 0, 0), a collider centre at (5, 2, 0) gives (0,
    // 2, 0).
    Quaternion inverse = Quaternion::Inverse(body->rotation());
    Vector3 rel = inverse * (t->TransformPoint(c->center()) - body->position());
    return ToBt(rel, inverse * t->rotation());
}

}  // namespace

// The cheap path for a collider that moved but kept its shape: only the child's pose and the
// bounds are refreshed. A shape not yet in the compound is skipped, as Rebuild will place it.
void Rigidbody::UpdateCollider(Collider* c) {
    for (int i = 0; i < compound_->getNumChildShapes(); ++i)
        if (compound_->getChildShape(i) == c->shape()) {
            compound_->updateChildTransform(i, RelativePose(transform(), c), true);
            if (inWorld_) world_->bullet().updateSingleAabb(body_.get());
            return;
        }
}

void Rigidbody::Rebuild() {
    if (!world_ || !isActiveAndEnabled() || IsDead()) return;
    Leave();
    while (compound_->getNumChildShapes() > 0) compound_->removeChildShapeByIndex(compound_->getNumChildShapes() - 1);
    Transform* t = transform();
    for (Collider* c : colliders_) compound_->addChildShape(RelativePose(t, c), c->shape());
    bool empty = colliders_.empty();
    body_->setCollisionShape(empty ? static_cast<btCollisionShape*>(&NoShape()) : compound_.get());

    btTransform pose = ToBt(t->position(), t->rotation());
    body_->setWorldTransform(pose);
    body_->setInterpolationWorldTransform(pose);
    int flags = body_->getCollisionFlags();
    int group, mask;
    if (isKinematic_) {
        body_->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body_->setMassProps(0, btVector3(0, 0, 0));
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
        group = btBroadphaseProxy::KinematicFilter;
        mask = btBroadphaseProxy::AllFilter ^ (btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter);
    } else {
        body_->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(1, 1, 1);
        if (!empty) compound_->calculateLocalInertia(mass_, inertia);
        body_->setMassProps(mass_, inertia);
        body_->updateInertiaTensor();
        group = btBroadphaseProxy::DefaultFilter;
        mask = btBroadphaseProxy::AllFilter;
    }
    if (empty) mask = 0;
    world_->bullet().addRigidBody(body_.get(), group, mask);
    inWorld_ = true;
    // Kinematic bodies sleep once they have not moved for a while and wake when their transform
    // moves them (FollowTransform), so an idle crowd costs the step nothing.
    body_->forceActivationState(ACTIVE_TAG);
    body_->setDeactivationTime(0);
    if (isKinematic_) KinematicMoved();
    ApplyGravitySetting();
    dampingStep_ = -1;
    if (!isKinematic_) {
        world_->AddSimulated(this);
        simulated_ = true;
    }
    world_->BodyJoined(this);
}

void Rigidbody::Leave() {
    if (!inWorld_) return;
    world_->BodyLeaving(this);
    world_->bullet().removeRigidBody(body_.get());
    world_->KinematicLeaving(this);
    inWorld_ = false;
    if (simulated_) {
        world_->RemoveSimulated(this);
        simulated_ = false;
    }
}

void Rigidbody::ApplyGravitySetting() {
    int flags = body_->getFlags();
    if (useGravity_) {
        // The flag decides whether Bullet may overwrite this body's gravity with the world's, so
        // it is set together with the value.
        body_->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(world_ ? ToBt(world_->gravity()) : btVector3(0, -9.81f, 0));
    } else {
        body_->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        body_->setGravity(btVector3(0, 0, 0));
    }
    if (!isKinematic_ && inWorld_) body_->activate(true);
}

// Solving (1 - d)^dt = 1 / (1 + drag * dt) gives d = 1 - (1 + drag * dt)^(-1 / dt). Drag 2 at dt
// 0.5 gives d = 1 - 2^-2 = 0.75, and 0.25^0.5 = 0.5 matches 1 / (1 + 1). `dt` must not be 0. The
// result is kept until dt or a drag changes.
void Rigidbody::ApplyDamping(float dt) {
    if (dt == dampingStep_) return;
    dampingStep_ = dt;
    // Drag slows a body by 1 / (1 + drag * dt) per step; Bullet damps by (1 - d)^dt.
    auto perSecond = [dt](float drag) {
        return static_cast<btScalar>(1.0 - std::pow(1.0 + static_cast<double>(drag) * dt, -1.0 / dt));
    };
    body_->setDamping(perSecond(drag_), perSecond(angularDrag_));
}

void Rigidbody::OnTransformChanged() {
    if (!world_) return;
    // A simulated body's own write-back is not a move.
    if (world_->writingBack() && !isKinematic_) return;
    world_->QueueMoved(this);
}

void Rigidbody::OnHierarchyChanged() {
    if (world_) world_->SimulatedOrderChanged();
    // The colliders on this transform do not watch it while they are part of this body
    // (Collider::Rejoin); the nearest body above them may be another one now.
    for (Collider* c : colliders_)
        if (!c->watched() && c->transform() == transform()) c->OnHierarchyChanged();
}

void Rigidbody::FollowTransform() {
    if (!inWorld_) return;
    Transform* t = watched();
    // A new scale resizes the colliders on this transform (they leave the pose to the body).
    Vector3 scale = t->lossyScale();
    if (!(scale == followedScale_)) {
        followedScale_ = scale;
        for (Collider* c : colliders_)
            if (c->transform() == t && !(c->shapeScale_ == scale)) world_->QueueRejoin(c);
    }
    btTransform pose = ToBt(t->position(), t->rotation());
    body_->setWorldTransform(pose);
    body_->setInterpolationWorldTransform(pose);
    body_->activate(true);
    if (!isKinematic_ || body_->getCollisionShape() != compound_.get()) {
        world_->bullet().updateSingleAabb(body_.get());
        return;
    }
    KinematicMoved();
    // The box as Bullet's collision world makes it (the shape's box and the contact threshold
    // about it), without its virtual calls: a moving crowd's bones come here every sync.
    btVector3 lo, hi;
    compound_->BoxAt(pose, lo, hi);
    btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    btCollisionWorld& bullet = world_->bullet();
    bullet.getBroadphase()->setAabb(body_->getBroadphaseHandle(), lo - threshold, hi + threshold, bullet.getDispatcher());
}

void Rigidbody::WriteBack() {
    if (!inWorld_ || isKinematic_) return;
    const btTransform& w = body_->getWorldTransform();
    Vector3 p = FromBt(w.getOrigin());
    Quaternion q = FromBt(w.getRotation());
    Transform* t = transform();
    if (!body_->isActive()) {
        // Asleep: write only when the transform has drifted (a parent moved it).
        Quaternion r = t->rotation();
        // q and -q are the same rotation, hence the absolute value. The limit allows a difference
        // of about 0.16 degrees.
        if (t->position() == p && std::abs(Quaternion::Dot(r, q)) > 0.999999f) return;
    }
    t->SetPositionAndRotation(p, q);
    // Reading the pose again re-arms the watchers for the next real move.
    (void)t->localToWorldMatrix();
}

// A root counts as 1 and its child as 2, so ordering by depth puts parents first.
int Rigidbody::depth() const {
    int d = 0;
    for (const Transform* t = transform(); t; t = t->parent()) ++d;
    return d;
}

}  // namespace engine
