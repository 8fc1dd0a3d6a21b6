#pragma once
// One engine's physics: the Bullet world that holds its colliders and rigid bodies, the settings
// scripts reach through `Physics`, and the bookkeeping that keeps Bullet in step with the scene.
//
// Nothing is rebuilt per frame. A collider or body goes on a pending list when its transform
// changes (through its TransformWatch), when it is enabled, disabled or re-parented, or when its
// fields change; SyncTransforms brings exactly those up to date. It runs before every fixed step
// and before every query, so a ray cast right after a move sees the new place.
//
// Each fixed step (FrameSlot::FixedStep, docs/frame.md): sync, one Bullet step of
// Time.fixedDeltaTime, then every simulated (non-kinematic) body writes its pose back to its
// transform, parents before children.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicsMember.h"
#include "engine/physics/RaycastHit.h"

class btDbvtBroadphase;
struct btDbvtNode;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
struct btOverlapFilterCallback;

namespace engine {

class Collider;
class Rigidbody;
class Joint;

class PhysicsWorld {
public:
    static constexpr FrameSlot kSlot = FrameSlot::FixedStep;
    static constexpr int kLayerCount = 32;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The running engine's world, made on first use.
    static PhysicsWorld& Current();

    // One fixed step: sync, simulate Time.fixedDeltaTime, write poses back.
    void OnFrameSlot();
    // Brings Bullet up to date with every collider, body and joint that changed.
    void SyncTransforms();
    // One simulation step of `dt` seconds, then the write-back (sync first). While no simulated
    // body is in the world, nothing in the step looks at where the static and kinematic objects
    // are, so their moves stay pending for the next query or sync (an animated crowd's boxes are
    // then brought up to date once for the frame's first ray, not once per step as well).
    void Simulate(float dt);
    // Whether a move of the member's transform waits for the next sync.
    bool MovePending(const PhysicsMember* m) const { return moved_.Contains(m); }

    Vector3 gravity() const { return gravity_; }
    void set_gravity(Vector3 g);
    // Whether queries hit trigger colliders when they do not say (QueryTriggerInteraction.UseGlobal).
    bool queriesHitTriggers = true;

    // The collision matrix: bodies on two layers collide unless the pair is ignored.
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    bool LayersCollide(int layer1, int layer2) const;

    // Layer names: the built-in ones, and any a game gives to layers 8 to 31.
    std::string LayerToName(int layer) const;
    int NameToLayer(const std::string& name) const;  // -1 when no layer has the name
    void SetLayerName(int layer, const std::string& name);

    btDiscreteDynamicsWorld& bullet() { return *world_; }

    // Bookkeeping for the components.
    void QueueMoved(PhysicsMember* m) { moved_.Add(m); }
    void QueueRejoin(Collider* c);
    void QueueRebuild(Rigidbody* b);
    void Forget(PhysicsMember* m);
    void AddSimulated(Rigidbody* b);
    void RemoveSimulated(Rigidbody* b);
    void SimulatedOrderChanged() { simulatedSorted_ = false; }
    // Joints: enabled ones are known to the world; a joint connects once both its bodies are in
    // the world, and waits again while one of them is out (being rebuilt, disabled).
    void AddJoint(Joint* j);
    void RemoveJoint(Joint* j);
    void BodyJoined(Rigidbody* b);
    void BodyLeaving(Rigidbody* b);
    // Kinematic bodies sleep after Bullet's deactivation time (two seconds) of steps without a
    // move. Bullet counts that only for bodies it moves itself, and a kinematic body that never
    // slept kept waking whatever rested on it, every step.
    void KinematicAwake(Rigidbody* b);  // moved while not on the list of awake ones
    void KinematicLeaving(Rigidbody* b);
    double simulatedTime() const { return simulatedTime_; }  // the steps' time added up
    // True while simulated bodies write their poses back (their own transform notices are echoes).
    bool writingBack() const { return writingBack_; }
    // Space for a query's hits, kept between queries so steady use allocates nothing.
    std::vector<RaycastHit>& hitScratch() { return hitScratch_; }
    btDbvtBroadphase& broadphase() { return *broadphase_; }
    // Fits the broadphase tree's nodes to the boxes moved since the last fit (the sync does it
    // after the moves; anything that reads or changes the tree between syncs finds it fitted).
    void FitTree();
    // The nodes a ray's walk of the broadphase tree has still to visit, kept like hitScratch.
    std::vector<const btDbvtNode*>& rayStack() { return rayStack_; }

    int stepCount() const { return stepCount_; }
    // Broadphase tree upkeep (measured with the crowd benchmark, bench/physics_bench.cpp, and the
    // NPC benchmark's walking crowd over 500 frames): a moved simulated body's box that leaves
    // its margin goes back in this many levels above the lowest node its removal left unchanged
    // (8 cost a moved box about 900 instructions; 2 costs less and the rays find the tree no
    // worse), and the tree is
    // built anew once at least kJoinsPerTreeBuild members, and a quarter of its leaves, have
    // joined since the last build.
    static constexpr int kReinsertLevels = 2;
    // A moved static or kinematic box stays in its leaf, and the nodes above are fitted to it
    // before the tree is next read, while its centre is inside the node this many levels above
    // the leaf; else it goes back into the tree from the root.
    static constexpr int kRefitLevels = 6;
    static constexpr size_t kJoinsPerTreeBuild = 256;

private:
    void WriteBack();
    void SleepIdleKinematic();
    // The sync: who is in the world and with which shape, then (with `moves`) poses and joints.
    void Sync(bool moves);

    std::unique_ptr<btCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    std::array<uint32_t, kLayerCount> collides_;  // bit j of entry i: layers i and j collide
    std::array<std::string, kLayerCount> layerNames_;

    PendingList moved_{PhysicsPending::Moved};
    PendingList rejoin_{PhysicsPending::Rejoin};
    PendingList rebuild_{PhysicsPending::Rebuild};
    // Every enabled joint, in the order they were enabled (the order they connect in); a removed
    // one leaves a gap until the list is closed up, so adding and removing take constant time.
    std::vector<Joint*> joints_;
    size_t jointCount_ = 0;
    bool jointsWaiting_ = false;
    std::vector<Rigidbody*> simulated_;  // non-kinematic bodies in the world, parents first
    bool simulatedSorted_ = true;
    bool writingBack_ = false;
    int stepCount_ = 0;
    size_t joinedSinceTreeBuild_ = 0;
    std::vector<RaycastHit> hitScratch_;
    std::vector<const btDbvtNode*> rayStack_;
    // Awake kinematic bodies (a body's slot in it is Rigidbody::awakeSlot_; the simulated time
    // of its last move is Rigidbody::movedAt_, kept on the body that a move touches anyway).
    std::vector<Rigidbody*> awakeKinematic_;
    double simulatedTime_ = 0;
};

}  // namespace engine
