/*
 * Keeps a Bullet constraint in step with a joint's fields and bodies. Enabling registers the joint
 * with its world; TryConnect makes the constraint through the subclass's MakeConstraint once the
 * bodies allow it, and Disconnect takes it down. Setters store the value and then call Reconnect,
 * so a constraint is replaced, not edited. CharacterJoint builds a cone-twist constraint from
 * Frame's result and its own limits.
 */
#include "engine/physics/Joint.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using physics::ToBt;

Joint::Joint() = default;

Joint::~Joint() {
    if (!world_) return;
    Disconnect();
    world_->RemoveJoint(this);
}

void Joint::set_connectedBody(Rigidbody* b) {
    connectedBody_ = Ref<Rigidbody>(b);
    Reconnect();
}

void Joint::set_anchor(Vector3 a) {
    anchor_ = a;
    Reconnect();
}

void Joint::set_axis(Vector3 a) {
    axis_ = a;
    Reconnect();
}

void Joint::set_enableCollision(bool e) {
    enableCollision_ = e;
    Reconnect();
}

void Joint::OnEnable() {
    world_ = &PhysicsWorld::Current();
    world_->AddJoint(this);
}

void Joint::OnDisable() {
    Disconnect();
    if (world_) world_->RemoveJoint(this);
}

void Joint::Reconnect() {
    Disconnect();
    if (world_ && isActiveAndEnabled()) world_->AddJoint(this);
}

// True means there is nothing left to wait for, not that a constraint exists: a disabled joint and
// one connected to its own body return it too. False asks for another try later.
bool Joint::TryConnect() {
    if (constraint_ || !world_ || !isActiveAndEnabled()) return true;
    Rigidbody* first = GetComponent<Rigidbody>();
    if (!first || !first->inWorld()) return false;
    Rigidbody* second = connectedBody_.get();
    if (second == first) return true;
    if (second && !second->inWorld()) return false;
    if (first->isKinematic() && (!second || second->isKinematic())) return false;
    constraint_ = MakeConstraint(*first, second);
    world_->bullet().addConstraint(constraint_.get(), !enableCollision_);
    // Disconnect needs the bodies counted here: set_connectedBody has already changed
    // connectedBody_ by the time it runs.
    joinedFirst_ = first;
    joinedSecond_ = second;
    first->CountJoint(1);
    if (second) second->CountJoint(1);
    return true;
}

void Joint::Disconnect() {
    if (!constraint_) return;
    world_->bullet().removeConstraint(constraint_.get());
    constraint_.reset();
    joinedFirst_->CountJoint(-1);
    if (joinedSecond_) joinedSecond_->CountJoint(-1);
    joinedFirst_ = joinedSecond_ = nullptr;
}

bool Joint::Touches(const Rigidbody* b) const { return constraint_ && (joinedFirst_ == b || joinedSecond_ == b); }

// Makes three perpendicular axes: the part of secondAxis along x is taken away, and z completes
// them. Axis (1, 0, 0) with (1, 1, 0) gives y = (0, 1, 0) and z = (0, 0, 1).
btTransform Joint::Frame(const Vector3& secondAxis) const {
    Vector3 x = axis_.normalized();
    if (x.sqrMagnitude() == 0) x = Vector3::right();
    Vector3 y = secondAxis - x * Vector3::Dot(secondAxis, x);
    // A second axis parallel to x leaves almost nothing, so up stands in, or forward when x is
    // itself close to vertical: x = (0, 1, 0) gives y = (0, 0, 1).
    if (y.sqrMagnitude() < 1e-8f) y = std::abs(x.y) < 0.9f ? Vector3::up() - x * x.y : Vector3::forward() - x * x.z;
    y = y.normalized();
    Vector3 z = Vector3::Cross(x, y);
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    return btTransform(basis, ToBt(Vector3::Scale(anchor_, transform()->lossyScale())));
}

// --- CharacterJoint ----------------------------------------------------------------------

namespace {

float Radians(float degrees) { return degrees * static_cast<float>(M_PI) / 180.0f; }

void CheckAngle(const char* what, float degrees, float lo) {
    // Comparisons with NaN are false, so it needs its own test. Setters call this before storing,
    // so a refused angle leaves the joint as it was.
    if (std::isnan(degrees) || degrees < lo || degrees > 180.0f)
        throw std::invalid_argument(std::string("CharacterJoint.") + what + " must be " + (lo < 0 ? "-180" : "0") +
                                    " to 180 degrees, got " + std::to_string(degrees));
}

}  // namespace

void CharacterJoint::set_swingAxis(Vector3 a) {
    swingAxis_ = a;
    Reconnect();
}

void CharacterJoint::set_lowTwistLimit(float d) {
    CheckAngle("lowTwistLimit", d, -180.0f);
    lowTwistLimit_ = d;
    Reconnect();
}

void CharacterJoint::set_highTwistLimit(float d) {
    CheckAngle("highTwistLimit", d, -180.0f);
    highTwistLimit_ = d;
    Reconnect();
}

void CharacterJoint::set_swing1Limit(float d) {
    CheckAngle("swing1Limit", d, 0.0f);
    swing1Limit_ = d;
    Reconnect();
}

void CharacterJoint::set_swing2Limit(float d) {
    CheckAngle("swing2Limit", d, 0.0f);
    swing2Limit_ = d;
    Reconnect();
}

// Fields hands out the members directly, past the setters, so their ranges are checked again here.
void CharacterJoint::CheckFields(ReadContext& ctx) const {
    auto check = [&](const char* name, float v, float lo) {
        if (std::isnan(v) || v < lo || v > 180.0f)
            ctx.Fail(std::string("field '") + name + "': must be " + (lo < 0 ? "-180" : "0") + " to 180 degrees, got " +
                     std::to_string(v));
    };
    check("lowTwistLimit", lowTwistLimit_, -180.0f);
    check("highTwistLimit", highTwistLimit_, -180.0f);
    check("swing1Limit", swing1Limit_, 0.0f);
    check("swing2Limit", swing2Limit_, 0.0f);
}

std::unique_ptr<btTypedConstraint> CharacterJoint::MakeConstraint(Rigidbody& first, Rigidbody* second) const {
    btTransform inFirst = Frame(swingAxis_);
    std::unique_ptr<btConeTwistConstraint> joint;
    // The product takes the frame from the first body to the world and on into the second:
    // unrotated, with the bodies at x = 0 and 2 and the anchor at 1, inSecond sits at -1.
    if (second) {
        // The second body keeps the pose it has now relative to the first.
        btTransform inSecond = second->bullet()->getWorldTransform().inverse() * first.bullet()->getWorldTransform() * inFirst;
        joint = std::make_unique<btConeTwistConstraint>(*first.bullet(), *second->bullet(), inFirst, inSecond);
    } else {
        joint = std::make_unique<btConeTwistConstraint>(*first.bullet(), inFirst);
    }
    // The defaults -20 and 70 give 70, so the twist may run from -70 to 70.
    float twist = std::max(std::abs(lowTwistLimit_), std::abs(highTwistLimit_));
    joint->setLimit(Radians(swing1Limit_), Radians(swing2Limit_), Radians(twist));
    return joint;
}

}  // namespace engine
