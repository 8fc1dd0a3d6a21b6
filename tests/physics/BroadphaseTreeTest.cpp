// The broadphase tree under a moving crowd: moved static and kinematic boxes keep their leaves
// and the nodes above are fitted to them, boxes that wander or jump go back into the tree. Rays
// through the crowd must find every collider that each collider's own ray test finds, frame
// after frame, and every node's box must hold its children's.
#include <algorithm>
#include <random>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/physics/Rigidbody.h"
#include "physics/PhysicsFixture.h"

using namespace engine;

namespace {

class BroadphaseTree : public vtest::PhysicsTest {
protected:
    std::mt19937 rng{20270104};

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

    // Leaves under `node`, failing where a node's box does not hold its children's or a leaf's
    // box does not hold its object's current box.
    static int CheckNode(const btDbvtNode* node) {
        if (node->isleaf()) {
            auto* proxy = static_cast<const btDbvtProxy*>(node->data);
            EXPECT_TRUE(node->volume.Contain(btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax)));
            return 1;
        }
        EXPECT_TRUE(node->volume.Contain(node->childs[0]->volume));
        EXPECT_TRUE(node->volume.Contain(node->childs[1]->volume));
        EXPECT_EQ(node->childs[0]->parent, node);
        EXPECT_EQ(node->childs[1]->parent, node);
        return CheckNode(node->childs[0]) + CheckNode(node->childs[1]);
    }

    // Every object in the world has its leaf in the tree.
    static void CheckTree() {
        int leaves = 0;
        for (const btDbvt& tree : PhysicsWorld::Current().broadphase().m_sets)
            if (tree.m_root) leaves += CheckNode(tree.m_root);
        EXPECT_EQ(leaves, PhysicsWorld::Current().bullet().getNumCollisionObjects());
    }
};

enum class Move { Sway, Walk, Jump, StepWithAFallingBody, DestroyAndAdd };

TEST_F(BroadphaseTree, RaysThroughAMovedCrowdFindWhatEachColliderAloneFinds) {
    // 150 kinematic bones (boxes and spheres on bodies, some with a child capsule) and 50 static
    // colliders, on a 20 by 10 grid.
    std::vector<Transform*> moving;
    std::vector<Collider*> colliders;
    std::vector<Collider*> statics;
    for (int i = 0; i < 200; ++i) {
        Vector3 at(static_cast<float>(i % 20) * 1.5f, 1, static_cast<float>(i / 20) * 1.5f);
        if (i % 4 == 3) {
            colliders.push_back(Put<BoxCollider>("static", at));
            statics.push_back(colliders.back());
            moving.push_back(colliders.back()->transform());
            continue;
        }
        auto* body = Put<Rigidbody>("bone", at);
        body->set_isKinematic(true);
        if (i % 2) colliders.push_back(body->gameObject()->AddComponent<SphereCollider>());
        else colliders.push_back(body->gameObject()->AddComponent<BoxCollider>());
        if (i % 3 == 0) {
            auto* limb = GameObject::Create("limb");
            limb->transform()->SetParent(body->transform(), false);
            limb->transform()->set_localPosition({0, 0.8f, 0});
            colliders.push_back(limb->AddComponent<CapsuleCollider>());
        }
        moving.push_back(body->transform());
    }
    Physics::SyncTransforms();
    PhysicsWorld::Current().broadphase().optimize();  // a freshly built tree, as after a scene loads
    Rigidbody* falling = nullptr;

    const Move frames[] = {Move::Sway, Move::Sway, Move::Walk, Move::Sway, Move::Jump, Move::Walk,
                           Move::StepWithAFallingBody, Move::Sway, Move::DestroyAndAdd, Move::Walk,
                           Move::Jump, Move::StepWithAFallingBody, Move::Walk, Move::Sway};
    int frame = 0;
    for (Move move : frames) {
        ++frame;
        for (size_t i = 0; i < moving.size(); ++i) {
            Transform* t = moving[i];
            Vector3 p = t->position();
            switch (move) {
                case Move::Sway: p += Vector3(Uniform(-0.05f, 0.05f), Uniform(-0.05f, 0.05f), Uniform(-0.05f, 0.05f)); break;
                case Move::Walk: p += Vector3(Uniform(-1.0f, 1.0f), 0, Uniform(-1.0f, 1.0f)); break;
                case Move::Jump:
                    if (i % 7 == 0) p = Vector3(Uniform(-10, 40), Uniform(0, 3), Uniform(-10, 25));
                    break;
                default: break;
            }
            t->SetPositionAndRotation(p, Quaternion::Euler(Uniform(0, 90), Uniform(0, 90), 0));
        }
        if (move == Move::StepWithAFallingBody) {
            if (!falling) {
                falling = Put<Rigidbody>("falling", {10, 6, 7});
                colliders.push_back(falling->gameObject()->AddComponent<SphereCollider>());
            }
            for (int s = 0; s < 10; ++s) PhysicsWorld::Current().Simulate(0.02f);
        }
        if (move == Move::DestroyAndAdd) {
            // Half the static colliders go at once and as many new ones come.
            for (size_t i = 0; i < statics.size(); i += 2) {
                Collider* gone = statics[i];
                std::erase(moving, gone->transform());
                std::erase(colliders, gone);
                Object::DestroyImmediate(gone->gameObject());
                statics[i] = Put<BoxCollider>("new", {Uniform(0, 30), 1, Uniform(0, 15)});
                colliders.push_back(statics[i]);
                moving.push_back(statics[i]->transform());
            }
        }

        // Every ray's hits are exactly the colliders its ray hits one by one (rays across the
        // grid at body heights, and down onto it).
        for (int r = 0; r < 60; ++r) {
            Ray ray = r % 3 == 0 ? Ray({Uniform(-5, 35), 20, Uniform(-5, 20)}, Vector3::down())
                                 : Ray({-20, Uniform(0, 3), Uniform(-5, 20)}, Vector3(1, Uniform(-0.05f, 0.05f), Uniform(-0.3f, 0.3f)));
            std::vector<Collider*> found;
            for (const RaycastHit& hit : Physics::RaycastAll(ray, 100)) found.push_back(hit.collider());
            std::vector<Collider*> expected;
            RaycastHit one;
            for (Collider* c : colliders)
                if (c->Raycast(ray, one, 100)) expected.push_back(c);
            std::sort(found.begin(), found.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(found, expected) << "frame " << frame << " ray " << r;
        }
        CheckTree();
    }
}

}  // namespace
