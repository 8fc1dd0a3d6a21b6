#pragma once
// A body that moves under physics (or, kinematic, follows its transform and pushes others).
//
// Its shape is every collider on its object and below it that has no nearer body of its own
// (triggers and non-convex meshes apart, see Collider.h). The centre of mass is the transform's
// origin. A simulated body writes its pose to its transform after every fixed step; setting the
// transform of a simulated body moves it there and keeps its velocity. A kinematic body follows
// its transform (animation drives a ragdoll's bones this way until it is made non-kinematic).
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicsMember.h"

class btRigidBody;

namespace engine {

struct ReadContext;
namespace physics {
class BodyShape;
}

class Collider;
class PhysicsWorld;

enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

class Rigidbody final : public Behaviour, public PhysicsMember {
public:
    Rigidbody();
    ~Rigidbody() override;

    // Kilograms; must be greater than zero.
    float mass() const { return mass_; }
    void set_mass(float m);
    // Linear and angular drag (per second, 0 none); not negative.
    float drag() const { return drag_; }
    void set_drag(float d);
    float angularDrag() const { return angularDrag_; }
    void set_angularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void set_useGravity(bool g);
    bool isKinematic() const { return isKinematic_; }
    void set_isKinematic(bool k);

    // Metres per second; radians per second for the angular velocity. Zero for kinematic bodies.
    Vector3 velocity() const;
    void set_velocity(Vector3 v);
    Vector3 angularVelocity() const;
    void set_angularVelocity(Vector3 v);
    // The body's pose in the physics world.
    Vector3 position() const;
    Quaternion rotation() const;
    // Moves the body and its transform now (a teleport for a simulated body).
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);

    // Applied over the next step (Force, Acceleration) or at once (Impulse, VelocityChange).
    // Nothing happens to a kinematic body.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("mass", mass_);
        v("drag", drag_);
        v("angularDrag", angularDrag_);
        v("useGravity", useGravity_);
        v("isKinematic", isKinematic_);
    }
    void CheckFields(ReadContext& ctx) const;

    // Internal to the physics world.
    btRigidBody* bullet() const { return body_.get(); }
    bool inWorld() const { return inWorld_; }
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void UpdateCollider(Collider* c);
    // Rebuilds the shape and mass from the colliders and puts the body in the world.
    void Rebuild();
    void FollowTransform() override;
    void WriteBack();
    int depth() const;
    // Joints connected to this body (a body that has none leaves the world without a search).
    void CountJoint(int delta) { connectedJoints_ += delta; }
    int connectedJoints() const { return connectedJoints_; }

private:
    friend class PhysicsWorld;
    void OnTransformChanged() override;
    void OnHierarchyChanged() override;
    void Leave();
    // Bullet's damping for the drags at a step of dt seconds (worked out again when dt changes).
    void ApplyDamping(float dt);
    void ApplyGravitySetting();
    void Changed();
    void KinematicMoved();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;

    PhysicsWorld* world_ = nullptr;
    bool inWorld_ = false;
    bool simulated_ = false;  // in the world's list of bodies that write back
    float dampingStep_ = -1;  // the step the damping was worked out for
    int connectedJoints_ = 0;
    int awakeSlot_ = -1;      // kinematic and awake: its place in the world's list of them
    double movedAt_ = 0;      // kinematic: the world's simulated time at its last move
    Vector3 followedScale_{NAN, NAN, NAN};  // the transform's scale when last followed
    std::unique_ptr<physics::BodyShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    std::vector<Collider*> colliders_;
};

}  // namespace engine
