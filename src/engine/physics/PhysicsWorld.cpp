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
    // Bullet works out a kinematic body's velocity from where the step before left it. A
    // kinematic body here has no velocity of its own: the sync puts it where its transform is and
    // makes that its previous pose too, so Bullet would find zero for each of them at a cost of
    // some 400 instructions a body (a turn between two rotation matrices). Nothing to save.
    void saveKinematicState(btScalar) override {}
};

// The pair search. Bullet's own collides every box that moved since the last step with the
// whole tree and lets the filter refuse what it finds: in an animated crowd that is each moving
// bone against the bones beside it, thousands of refused pairs a step. Here every pair has a
// simulated body in it (static colliders and kinematic bodies never pair with each other, see
// LayerFilter), so the search starts from the simulated bodies' boxes alone and costs nothing
// while there are none. Every box stays in the one tree: Bullet's search moves the boxes that
// stood still for two steps to a second tree, and a whole insertion brings each back when it
// moves again.
struct SimulatedPairSearch : btDbvtBroadphase {
    const std::vector<Rigidbody*>* simulated = nullptr;  // the world's simulated bodies
    btAlignedObjectArray<const btDbvtNode*> stack;       // kept between steps: no allocation

    struct PairWith : btDbvt::ICollide {
        btDbvtBroadphase* broadphase;
        btDbvtProxy* proxy;
        PairWith(btDbvtBroadphase* b, btDbvtProxy* p) : broadphase(b), proxy(p) {}
        void Process(const btDbvtNode* leaf) override {
            auto* other = static_cast<btDbvtProxy*>(leaf->data);
            if (other != proxy) broadphase->m_paircache->addOverlappingPair(proxy, other);
        }
    };

    // A moved box. Bullet's own also keeps each box on a list of the boxes moved since the last
    // search (touching two other boxes' records, a cache miss each in a crowd), which only its own
    // search reads; here a box stays on the list it joined.
    //
    // A static or kinematic box that moved a little keeps its leaf and its exact size, and the
    // nodes above are fitted to the moved leaves in one pass before the tree is next read
    // (FitMovedBoxes). Bullet grows a moved box by a margin instead and puts it back into the tree
    // from near its old place once it leaves that: the grown boxes cost every ray that passes
    // near them (a swaying crowd's rays visited far more nodes than on a freshly built tree) and
    // each reinsertion some 900 instructions. A box whose centre has left the node kRefitLevels
    // above its leaf has wandered from its neighbours (a walking crowd, a jump) and goes back in
    // once the tree is fitted, so the tree keeps its shape.
    void setAabb(btBroadphaseProxy* handle, const btVector3& lo, const btVector3& hi, btDispatcher*) override {
        auto* proxy = static_cast<btDbvtProxy*>(handle);
        btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
        proxy->m_aabbMin = lo;
        proxy->m_aabbMax = hi;
        btDbvtNode* leaf = proxy->leaf;
        if (proxy->stage != STAGECOUNT &&
            (proxy->m_collisionFilterGroup & (btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter))) {
            const btDbvtNode* near = leaf;
            for (int i = 0; i < PhysicsWorld::kRefitLevels && near->parent; ++i) near = near->parent;
            if (near != leaf && !Inside(near->volume, box.Center())) wandered.push_back(leaf);
            leaf->volume = box;
            moved.push_back(leaf);
            return;
        }
        FitMovedBoxes();
        btDbvt& set = m_sets[proxy->stage == STAGECOUNT ? 1 : 0];
        if (Intersect(leaf->volume, box))
            set.update(leaf, box, btVector3(0, 0, 0), gDbvtMargin);  // only once it leaves its margin
        else
            set.update(leaf, box);  // a jump: back in from its old place
    }

    static bool Inside(const btDbvtVolume& v, const btVector3& p) {
        const btVector3 &lo = v.Mins(), &hi = v.Maxs();
        return lo.x() <= p.x() && p.x() <= hi.x() && lo.y() <= p.y() && p.y() <= hi.y() && lo.z() <= p.z() && p.z() <= hi.z();
    }

    // Fits every node above the leaves moved since the last fit to its children, bottom up, then
    // puts the wandered boxes back in from near their old places. Many moved leaves (a crowd)
    // are fitted in one pass over the tree, a few each along its way up, as far as nodes change.
    void FitMovedBoxes() {
        if (moved.empty()) return;
        btDbvt& set = m_sets[0];
        if (moved.size() * kLeavesPerMoveForWholeFit >= static_cast<size_t>(set.m_leaves)) {
            if (set.m_root->isinternal()) Fit(set.m_root);
        } else {
            for (btDbvtNode* leaf : moved) FitUpFrom(leaf);
        }
        moved.clear();
        // From the root: a box that left its neighbours' node may belong anywhere (a jump), and
        // wanders off in a walking crowd only once in a while. A leaf may be listed twice (moved
        // twice between fits); the second time it is already in its place.
        int lookahead = set.m_lkhd;
        set.m_lkhd = -1;
        for (btDbvtNode* leaf : wandered) {
            btDbvtVolume box = leaf->volume;
            set.update(leaf, box);
        }
        set.m_lkhd = lookahead;
        wandered.clear();
    }

    static void FitUpFrom(btDbvtNode* leaf) {
        for (btDbvtNode* node = leaf->parent; node; node = node->parent) {
            btDbvtVolume fitted = Fitted(node);
            if (!NotEqual(fitted, node->volume)) return;
            node->volume = fitted;
        }
    }

    static btDbvtVolume Fitted(const btDbvtNode* node) {
        const btDbvtVolume& a = node->childs[0]->volume;
        const btDbvtVolume& b = node->childs[1]->volume;
        btVector3 lo = a.Mins(), hi = a.Maxs();
        lo.setMin(b.Mins());
        hi.setMax(b.Maxs());
        return btDbvtVolume::FromMM(lo, hi);
    }

    // The tree below `node` fitted to its leaves (depth is the tree's, some tens of levels).
    static void Fit(btDbvtNode* node) {
        const btDbvtNode* a = node->childs[0];
        const btDbvtNode* b = node->childs[1];
        if (a->isinternal()) Fit(node->childs[0]);
        if (b->isinternal()) Fit(node->childs[1]);
        node->volume = Fitted(node);
    }

    // Joining and leaving change the tree: it is fitted first.
    btBroadphaseProxy* createProxy(const btVector3& lo, const btVector3& hi, int type, void* owner, int group, int mask,
                                   btDispatcher* dispatcher) override {
        FitMovedBoxes();
        return btDbvtBroadphase::createProxy(lo, hi, type, owner, group, mask, dispatcher);
    }

    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
        FitMovedBoxes();
        btDbvtBroadphase::destroyProxy(proxy, dispatcher);
    }

    // One pass over the whole tree costs about as much as this many leaves fitted on their ways up.
    static constexpr size_t kLeavesPerMoveForWholeFit = 8;
    std::vector<btDbvtNode*> moved;     // leaves moved since the last fit
    std::vector<btDbvtNode*> wandered;  // of them, those to put back in at the next fit

    void calculateOverlappingPairs(btDispatcher* dispatcher) override {
        FitMovedBoxes();
        // The same small share of tree upkeep per step as Bullet's search does.
        m_sets[0].optimizeIncremental(1);
        for (Rigidbody* body : *simulated) {
            auto* proxy = static_cast<btDbvtProxy*>(body->bullet()->getBroadphaseHandle());
            if (!proxy) continue;
            PairWith found(this, proxy);
            for (btDbvt& set : m_sets) set.collideTVNoStackAlloc(set.m_root, proxy->leaf->volume, stack, found);
        }
        // Pairs whose boxes have parted go (Bullet's search drops a share of them per step).
        btBroadphasePairArray& pairs = m_paircache->getOverlappingPairArray();
        for (int i = pairs.size() - 1; i >= 0; --i) {
            auto* a = static_cast<btDbvtProxy*>(pairs[i].m_pProxy0);
            auto* b = static_cast<btDbvtProxy*>(pairs[i].m_pProxy1);
            if (!Intersect(a->leaf->volume, b->leaf->volume)) m_paircache->removeOverlappingPair(a, b, dispatcher);
        }
        performDeferredRemoval(dispatcher);
    }
};

// New pairs are looked for once per step, not on every move: a crowd of animated bones moves
// thousands of boxes between steps. A box that leaves its margin goes back into the tree from a
// few levels above its old place rather than from the root: a bone moves a little per frame, so
// it lands beside where it was and the tree keeps its shape (reinserting from the root wore it
// down, and rays walking a worn tree visit many more nodes).
std::unique_ptr<btDbvtBroadphase> MakeBroadphase() {
    auto broadphase = std::make_unique<SimulatedPairSearch>();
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
    static_cast<SimulatedPairSearch&>(*broadphase_).simulated = &simulated_;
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
    if (j->worldSlot_ < 0) {
        j->worldSlot_ = static_cast<int>(joints_.size());
        joints_.push_back(j);
        ++jointCount_;
    }
    jointsWaiting_ = true;
}

void PhysicsWorld::RemoveJoint(Joint* j) {
    if (j->worldSlot_ < 0) return;
    joints_[static_cast<size_t>(j->worldSlot_)] = nullptr;
    j->worldSlot_ = -1;
    --jointCount_;
    // Closed up once gaps are half the list: each removal pays for its share of the move.
    if (jointCount_ * 2 > joints_.size()) return;
    std::erase(joints_, nullptr);
    for (size_t i = 0; i < joints_.size(); ++i) joints_[i]->worldSlot_ = static_cast<int>(i);
}

void PhysicsWorld::BodyJoined(Rigidbody*) { jointsWaiting_ = jointCount_ > 0; }

void PhysicsWorld::BodyLeaving(Rigidbody* b) {
    if (b->connectedJoints() == 0) return;
    for (Joint* j : joints_)
        if (j && j->Touches(b)) {
            j->Disconnect();
            jointsWaiting_ = true;
        }
}

void PhysicsWorld::KinematicAwake(Rigidbody* b) {
    b->awakeSlot_ = static_cast<int>(awakeKinematic_.size());
    awakeKinematic_.push_back(b);
}

void PhysicsWorld::KinematicLeaving(Rigidbody* b) {
    int slot = b->awakeSlot_;
    if (slot < 0) return;
    b->awakeSlot_ = -1;
    // The order of the list does not matter: the last one takes the slot.
    Rigidbody* last = awakeKinematic_.back();
    awakeKinematic_.pop_back();
    if (last == b) return;
    awakeKinematic_[static_cast<size_t>(slot)] = last;
    last->awakeSlot_ = slot;
}

void PhysicsWorld::SleepIdleKinematic() {
    if (gDisableDeactivation || gDeactivationTime == 0) return;  // Bullet's own bodies never sleep either
    double asleepBefore = simulatedTime_ - static_cast<double>(gDeactivationTime);
    for (size_t i = 0; i < awakeKinematic_.size();) {
        Rigidbody* b = awakeKinematic_[i];
        if (moved_.Contains(b)) b->movedAt_ = simulatedTime_;  // moved, not synced yet
        if (b->movedAt_ >= asleepBefore) {
            ++i;
            continue;
        }
        b->bullet()->setActivationState(ISLAND_SLEEPING);
        KinematicLeaving(b);  // brings the last one to slot i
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

void PhysicsWorld::SyncTransforms() { Sync(true); }

void PhysicsWorld::FitTree() { static_cast<SimulatedPairSearch&>(*broadphase_).FitMovedBoxes(); }

void PhysicsWorld::Sync(bool moves) {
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
        if (moves) {
            moved_.Drain([](PhysicsMember* m) { m->FollowTransform(); });
            FitTree();
        }
        if (rejoin_.empty() && rebuild_.empty() && (!moves || moved_.empty())) break;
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
    if (moves && jointsWaiting_) {
        jointsWaiting_ = false;
        for (Joint* j : joints_)
            if (j) j->TryConnect();
    }
}

void PhysicsWorld::OnFrameSlot() { Simulate(Time::fixedDeltaTime()); }

void PhysicsWorld::Simulate(float dt) {
    // A joint connects only to a simulated body, and pairs always have one in them.
    Sync(false);
    if (!simulated_.empty()) Sync(true);
    if (!(dt > 0)) return;
    for (Rigidbody* b : simulated_) b->ApplyDamping(dt);
    // Exactly one step of dt: the same steps give the same motion, run after run.
    world_->stepSimulation(dt, 0, dt);
    ++stepCount_;
    simulatedTime_ += static_cast<double>(dt);
    SleepIdleKinematic();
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
