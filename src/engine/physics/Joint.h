#pragma once
// Joints hold two bodies together (a ragdoll's bones): the Rigidbody on the joint's object and
// `connectedBody`, or a fixed point in the world when that is null. The bodies keep the relative
// pose they have when the joint connects; the joint connects once both bodies are in the world
// and one of them is simulated, and lets go while either is out of it (disabled, or being
// rebuilt). Between kinematic bodies a joint holds nothing (animation places both), so it waits
// until one becomes simulated (a ragdoll handed to physics) and costs the solver nothing until
// then. Bodies joined by a joint do not collide with each other unless `enableCollision` is set.
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

class btTypedConstraint;
class btTransform;

namespace engine {

struct ReadContext;

class PhysicsWorld;
class Rigidbody;

class Joint : public Behaviour {
public:
    Joint();
    ~Joint() override;

    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void set_connectedBody(Rigidbody* b);
    // The joint's point and main axis in the object's local space.
    Vector3 anchor() const { return anchor_; }
    void set_anchor(Vector3 a);
    Vector3 axis() const { return axis_; }
    void set_axis(Vector3 a);
    bool enableCollision() const { return enableCollision_; }
    void set_enableCollision(bool e);
    bool connected() const { return constraint_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("connectedBody", connectedBody_);
        v("anchor", anchor_);
        v("axis", axis_);
        v("enableCollision", enableCollision_);
    }

    // Internal to the physics world.
    bool TryConnect();
    void Disconnect();
    bool Touches(const Rigidbody* b) const;

protected:
    // The joint's frame (origin at the anchor, X along the axis) in its body's space.
    btTransform Frame(const Vector3& secondAxis) const;
    // The Bullet constraint between the bodies, frames given in each body's space; `second` is
    // null for a joint to the world.
    virtual std::unique_ptr<btTypedConstraint> MakeConstraint(Rigidbody& first, Rigidbody* second) const = 0;
    // Settings changed: connect again with them.
    void Reconnect();

    Ref<Rigidbody> connectedBody_;
    Vector3 anchor_;
    Vector3 axis_{1, 0, 0};
    bool enableCollision_ = false;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btTypedConstraint> constraint_;
    Rigidbody* joinedFirst_ = nullptr;   // while connected: its bodies (the second null for the world)
    Rigidbody* joinedSecond_ = nullptr;
    int worldSlot_ = -1;  // its place in the world's list of enabled joints
};

// A ball-and-socket joint with limits, for ragdoll limbs: twist about `axis` up to the twist
// limits, swing in a cone (swing1 about `swingAxis`, swing2 about the third axis). Angles in
// degrees; the twist is held symmetric, at the larger of the two twist limits.
class CharacterJoint final : public Joint {
public:
    Vector3 swingAxis() const { return swingAxis_; }
    void set_swingAxis(Vector3 a);
    float lowTwistLimit() const { return lowTwistLimit_; }
    void set_lowTwistLimit(float d);
    float highTwistLimit() const { return highTwistLimit_; }
    void set_highTwistLimit(float d);
    float swing1Limit() const { return swing1Limit_; }
    void set_swing1Limit(float d);
    float swing2Limit() const { return swing2Limit_; }
    void set_swing2Limit(float d);

    template <class V>
    void Fields(V& v) {
        Joint::Fields(v);
        v("swingAxis", swingAxis_);
        v("lowTwistLimit", lowTwistLimit_);
        v("highTwistLimit", highTwistLimit_);
        v("swing1Limit", swing1Limit_);
        v("swing2Limit", swing2Limit_);
    }
    void CheckFields(ReadContext& ctx) const;

protected:
    std::unique_ptr<btTypedConstraint> MakeConstraint(Rigidbody& first, Rigidbody* second) const override;

private:
    Vector3 swingAxis_{0, 1, 0};
    float lowTwistLimit_ = -20.0f;
    float highTwistLimit_ = 70.0f;
    float swing1Limit_ = 40.0f;
    float swing2Limit_ = 40.0f;
};

}  // namespace engine
