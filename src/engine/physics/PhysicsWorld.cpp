#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/core/EngineLocal.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// The layer of whatever owns a Bullet object (a static collider or a body).
int LayerOf(const btCollisionObject* o) {
    auto* owner = static_cast<Component*>(o->getUserPointer());
    GameObject* go = owner ? owner->gameObject() : nullptr;
    return go ? (go->layer & (PhysicsWorld::kLayerCount - 1)) : 0;
}

// Pairs are made only where something moves under physics and the collision matrix lets the
// two layers meet; static and kinematic objects never pair with each other, so an animated
// crowd of kinematic bones costs no pair bookkeeping.
struct LayerFilter : btOverlapFilterCallback {
    const PhysicsWorld* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
        auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
        if (oa->isStaticOrKinematicObject() && ob->isStaticOrKinematicObject()) return false;
        return world->LayersCollide(LayerOf(oa), LayerOf(ob));
    }
};

// Bullet's step refreshes the broadphase box of every active object. Static colliders and
// kinematic bodies move only through the sync, which refreshes theirs, so the step leaves them
// alone: an animated crowd's boxes are not done twice per step.
struct SteppedWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (o->isActive() && !o->isStaticOrKinematicObject()) updateSingleAabb(o);
        }
    }
};

// New pairs are looked for once per step, not on every move: a crowd of animated bones moves
// thousands of boxes between steps. A box that leaves its margin goes back into the tree from a
// few levels above its old place rather than from the root: a bone moves a little per frame, so
// it lands beside where it was and the tree keeps its shape (reinserting from the root wore it
// down, and rays walking a worn tree visit many more nodes).
std::unique_ptr<btDbvtBroadphase> MakeBroadphase() {
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    broadphase->m_deferedcollide = true;
    broadphase->m_sets[0].m_lkhd = PhysicsWorld::kReinsertLevels;
    return broadphase;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine&)
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(MakeBroadphase()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<SteppedWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), configuration_.get())) {
    auto filter = std::make_unique<LayerFilter>();
    filter->world = this;
    filter_ = std::move(filter);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setGravity(physics::ToBt(gravity_));
    collides_.fill(~0u);
    layerNames_[0] = "Default";
    layerNames_[1] = "TransparentFX";
    layerNames_[2] = "Ignore Raycast";
    layerNames_[4] = "Water";
    layerNames_[5] = "UI";
    // Queries sync first and Bullet's AABBs are kept current by the sync itself.
    world_->setForceUpdateAllAabbs(false);
}

// Every collider, body and joint of the engine is gone by now (the world outlives them).
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Current() { return EngineLocal<PhysicsWorld>(); }

void PhysicsWorld::set_gravity(Vector3 g) {
    gravity_ = g;
    world_->setGravity(physics::ToBt(g));
    // Bodies take the world's gravity when added; tell those already in the world.
    for (Rigidbody* b : simulated_) b->ApplyGravitySetting();
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount)
        throw std::invalid_argument("IgnoreLayerCollision: layers are 0 to 31, got " + std::to_string(layer1) + " and " +
                                    std::to_string(layer2));
    auto set = [&](int a, int b) {
        if (ignore)
            collides_[static_cast<size_t>(a)] &= ~(1u << b);
        else
            collides_[static_cast<size_t>(a)] |= 1u << b;
    };
    set(layer1, layer2);
    set(layer2, layer1);
    // Pairs already made between the two layers go at the next step's pair refresh.
    for (int i = world_->getNumCollisionObjects() - 1; i >= 0; --i) {
        btCollisionObject* o = world_->getCollisionObjectArray()[i];
        if (o->getBroadphaseHandle())
            world_->getPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), dispatcher_.get());
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const { return !LayersCollide(layer1, layer2); }

bool PhysicsWorld::LayersCollide(int layer1, int layer2) const {
    if (layer1 < 0 || layer1 >= kLayerCount || layer2 < 0 || layer2 >= kLayerCount) return false;
    return (collides_[static_cast<size_t>(layer1)] >> layer2) & 1u;
}

std::string PhysicsWorld::LayerToName(int layer) const {
    if (layer < 0 || layer >= kLayerCount) return "";
    return layerNames_[static_cast<size_t>(layer)];
}

int PhysicsWorld::NameToLayer(const std::string& name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (layerNames_[static_cast<size_t>(i)] == name) return i;
    return -1;
}

void PhysicsWorld::SetLayerName(int layer, const std::string& name) {
    if (layer < 8 || layer >= kLayerCount)
        throw std::invalid_argument("SetLayerName: only layers 8 to 31 can be named, got " + std::to_string(layer));
    layerNames_[static_cast<size_t>(layer)] = name;
}

void PhysicsWorld::QueueRejoin(Collider* c) { rejoin_.Add(c); }
void PhysicsWorld::QueueRebuild(Rigidbody* b) { rebuild_.Add(b); }

void PhysicsWorld::AddJoint(Joint* j) {
    if (std::find(joints_.begin(), joints_.end(), j) == joints_.end()) joints_.push_back(j);
    jointsWaiting_ = true;
}

void PhysicsWorld::RemoveJoint(Joint* j) { std::erase(joints_, j); }

void PhysicsWorld::BodyJoined(Rigidbody*) { jointsWaiting_ = !joints_.empty(); }

void PhysicsWorld::BodyLeaving(Rigidbody* b) {
    for (Joint* j : joints_)
        if (j->Touches(b)) {
            j->Disconnect();
            jointsWaiting_ = true;
        }
}

void PhysicsWorld::Forget(PhysicsMember* m) {
    moved_.Remove(m);
    rejoin_.Remove(m);
    rebuild_.Remove(m);
}

void PhysicsWorld::AddSimulated(Rigidbody* b) {
    simulated_.push_back(b);
    simulatedSorted_ = false;
}

void PhysicsWorld::RemoveSimulated(Rigidbody* b) { std::erase(simulated_, b); }

void PhysicsWorld::SyncTransforms() {
    // Membership first (which colliders are where), then the bodies' shapes, then poses.
    // A step may queue work for an earlier one (a collider whose scale changed joins its body
    // again, which rebuilds the body), so go round until nothing is left.
    for (int round = 0; round < 4; ++round) {
        rejoin_.Drain([this](PhysicsMember* m) {
            static_cast<Collider*>(m)->Rejoin();
            ++joinedSinceTreeBuild_;
        });
        rebuild_.Drain([this](PhysicsMember* m) {
            static_cast<Rigidbody*>(m)->Rebuild();
            ++joinedSinceTreeBuild_;
        });
        moved_.Drain([](PhysicsMember* m) { m->FollowTransform(); });
        if (rejoin_.empty() && rebuild_.empty() && moved_.empty()) break;
    }
    // A tree grown one insertion at a time (a scene of a thousand ragdolls joining at once) is
    // badly balanced, and rays walking it visit several times the nodes they need. Once that
    // many have joined since the last build, the tree is built again from the top down; the
    // moves after that keep its shape (see MakeBroadphase).
    size_t leaves = static_cast<size_t>(broadphase_->m_sets[0].m_leaves + broadphase_->m_sets[1].m_leaves);
    if (joinedSinceTreeBuild_ >= kJoinsPerTreeBuild && joinedSinceTreeBuild_ * 4 >= leaves) {
        broadphase_->optimize();
        joinedSinceTreeBuild_ = 0;
    }
    if (jointsWaiting_) {
        jointsWaiting_ = false;
        for (Joint* j : joints_) j->TryConnect();
    }
}

void PhysicsWorld::OnFrameSlot() { Simulate(Time::fixedDeltaTime()); }

void PhysicsWorld::Simulate(float dt) {
    SyncTransforms();
    if (!(dt > 0)) return;
    for (Rigidbody* b : simulated_) b->ApplyDamping(dt);
    // Exactly one step of dt: the same steps give the same motion, run after run.
    world_->stepSimulation(dt, 0, dt);
    ++stepCount_;
    WriteBack();
}

void PhysicsWorld::WriteBack() {
    if (!simulatedSorted_) {
        // Parents first: a child's local pose is worked out against its parent's new pose.
        std::stable_sort(simulated_.begin(), simulated_.end(),
                         [](const Rigidbody* a, const Rigidbody* b) { return a->depth() < b->depth(); });
        simulatedSorted_ = true;
    }
    writingBack_ = true;
    for (Rigidbody* b : simulated_) b->WriteBack();
    writingBack_ = false;
}

}  // namespace engine
