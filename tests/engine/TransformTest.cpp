// The transform hierarchy: world and local poses, reparenting, points and directions.
#include <cstring>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// These tests pin down how a local pose becomes a world pose, mostly with small numbers that can
// be worked out by hand. Each builds its own objects through the engine fixture, changes
// transforms and reads the result back. Several reads are there for their effect: reading a
// position refreshes a cached pose, and that decides whether a later change is noticed. The chain
// test checks against matrices built separately with glm, and the last two tests count notices
// through a small watcher.
class Transforms : public vtest::EngineTest {};

// Compares each component within 1e-4, enough to absorb the rounding of turns. Differences smaller
// than that pass unseen, so tests of tiny changes compare exactly instead.
void ExpectVec(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST_F(Transforms, ChildPoseComposesWithParent) {
    auto* parent = GameObject::Create("parent")->transform();
    auto* child = GameObject::Create("child")->transform();
    child->SetParent(parent, false);
    parent->set_position({10, 0, 0});
    parent->set_eulerAngles({0, 90, 0});
    parent->set_localScale({2, 2, 2});
    child->set_localPosition({0, 0, 1});
    // The child's (0, 0, 1) is scaled to (0, 0, 2), turned 90 degrees about Y to (2, 0, 0), then
    // moved by (10, 0, 0).
    ExpectVec(child->position(), {12, 0, 0});
    ExpectVec(child->forward(), {1, 0, 0});
    ExpectVec(parent->InverseTransformPoint(child->position()), {0, 0, 1});
    // A direction ignores scale: the result has length 1 although the parent is scaled by 2.
    ExpectVec(parent->InverseTransformDirection({1, 0, 0}), {0, 0, 1});  // world +X is the parent's forward
    ExpectVec(parent->TransformPoint({0, 1, 0}), {10, 2, 0});
    EXPECT_EQ(parent->childCount(), 1);
    EXPECT_EQ(parent->GetChild(0), child);
    EXPECT_EQ(parent->Find("child"), child);
}

TEST_F(Transforms, SetParentKeepsWorldPoseOnlyWhenAsked) {
    auto* parent = GameObject::Create("p")->transform();
    parent->set_position({5, 0, 0});
    parent->set_eulerAngles({0, 90, 0});
    auto* a = GameObject::Create("a")->transform();
    a->set_position({1, 2, 3});
    a->SetParent(parent, true);
    ExpectVec(a->position(), {1, 2, 3});
    auto* b = GameObject::Create("b")->transform();
    b->set_position({1, 2, 3});
    b->SetParent(parent, false);
    // Without keeping the world pose, the same numbers are now read relative to the parent. In the
    // world b has moved to (8, 2, -1).
    ExpectVec(b->localPosition(), {1, 2, 3});
    a->SetParent(nullptr, true);
    ExpectVec(a->position(), {1, 2, 3});
    // Only b is left, since a was detached above.
    EXPECT_EQ(parent->childCount(), 1);
    // A parent cannot become its own descendant's child.
    parent->SetParent(b, true);
    // b is already below parent, so the request would close a loop. It is refused and parent stays
    // a root.
    EXPECT_EQ(parent->parent(), nullptr);
}

TEST_F(Transforms, FindWalksSlashPathsAndLookAtFacesTarget) {
    auto* root = GameObject::Create("root")->transform();
    auto* mid = GameObject::Create("mid")->transform();
    auto* leaf = GameObject::Create("leaf")->transform();
    mid->SetParent(root);
    leaf->SetParent(mid);
    EXPECT_EQ(root->Find("mid/leaf"), leaf);
    // A plain name matches direct children only; a deeper object needs its path.
    EXPECT_EQ(root->Find("leaf"), nullptr);
    EXPECT_EQ(GameObject::Find("root/mid/leaf"), leaf->gameObject());
    leaf->set_position({0, 0, 0});
    leaf->LookAt(Vector3(0, 0, -5));
    ExpectVec(leaf->forward(), {0, 0, -1});
    // The forward direction was -Z, and a quarter turn about Y that takes +Z to +X takes -Z to -X.
    leaf->Rotate(Vector3(0, 90, 0));
    ExpectVec(leaf->forward(), {-1, 0, 0});
}

TEST_F(Transforms, ComponentsInChildrenRespectInactiveObjects) {
    struct Marker : Behaviour {};
    auto* root = GameObject::Create("root");
    auto* on = GameObject::Create("on");
    auto* off = GameObject::Create("off");
    on->transform()->SetParent(root->transform());
    off->transform()->SetParent(root->transform());
    root->AddComponent<Marker>();
    on->AddComponent<Marker>();
    off->AddComponent<Marker>();
    off->SetActive(false);
    // The search includes the object it starts from, so root and on make 2. Passing true adds the
    // inactive one.
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 2u);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 3u);
    EXPECT_FALSE(off->activeInHierarchy());
    EXPECT_TRUE(off->transform()->parent()->gameObject()->activeInHierarchy());
}

TEST_F(Transforms, RectTransformOffsetsFollowAnchorsAndSize) {
    auto* go = GameObject::Create("panel", true);
    auto* rt = dynamic_cast<RectTransform*>(go->transform());
    // Stops the test here if the object got a plain transform, since the lines below dereference
    // the pointer.
    ASSERT_NE(rt, nullptr);
    rt->sizeDelta = {200, 100};
    rt->set_anchoredPosition({10, 20});
    // Half the size is (100, 50) around the position (10, 20): 10 - 100 = -90 and 20 - 50 = -30.
    // The opposite corner is (110, 70).
    EXPECT_EQ(rt->offsetMin(), Vector2(-90, -30));
    EXPECT_EQ(rt->offsetMax(), Vector2(110, 70));
    // Moving one corner must leave the other in place, so both size and position change: the size
    // becomes (110, 70).
    rt->set_offsetMin({0, 0});
    EXPECT_EQ(rt->offsetMax(), Vector2(110, 70));
    EXPECT_EQ(rt->offsetMin(), Vector2(0, 0));
    EXPECT_EQ(rt->rect().size(), Vector2(110, 70));
}


// The cached world pose follows every kind of change below and above a transform.
TEST_F(Transforms, CachedWorldPoseFollowsChangesAnywhereAbove) {
    auto* a = GameObject::Create("a")->transform();
    auto* b = GameObject::Create("b")->transform();
    auto* c = GameObject::Create("c")->transform();
    b->SetParent(a, false);
    c->SetParent(b, false);
    c->set_localPosition({0, 0, 1});
    // This read fills the cache. Without it the following moves would not show whether a stale
    // pose is refreshed.
    ExpectVec(c->position(), {0, 0, 1});
    a->set_position({5, 0, 0});  // the grandparent moves after the child's pose was read
    ExpectVec(c->position(), {5, 0, 1});
    b->set_localEulerAngles({0, 90, 0});
    // The turn of b swings c's offset from (0, 0, 1) to (1, 0, 0), added to a's 5. The scale of 2
    // set next doubles the offset, giving 7.
    ExpectVec(c->position(), {6, 0, 0});
    b->set_localScale({2, 2, 2});
    ExpectVec(c->position(), {7, 0, 0});
    ExpectVec(c->lossyScale(), {2, 2, 2});
    ExpectVec(c->InverseTransformPoint({7, 0, 0}), {0, 0, 0});
    c->SetParent(nullptr, false);  // a new parent (none) without keeping the pose
    ExpectVec(c->position(), {0, 0, 1});
    auto* rt = dynamic_cast<RectTransform*>(GameObject::Create("r", true)->transform());
    rt->SetParent(a, false);
    ExpectVec(rt->position(), {5, 0, 0});
    rt->set_anchoredPosition({1, 2});
    ExpectVec(rt->position(), {6, 2, 0});
}

// A chain of three transforms, each pose given as position, Euler angles and scale.
struct LocalPose {
    Vector3 position, euler, scale;
};
struct ChainCase {
    const char* name;
    // Ordered from the root down, each pose relative to the one before it.
    LocalPose poses[3];
};

// Builds translation * rotation * scale without using Transform, so the expected values do not
// depend on the code under test.
glm::mat4 LocalMatrixOf(const LocalPose& pose) {
    glm::mat4 m = glm::mat4_cast(Quaternion::Euler(pose.euler).glm());
    // Scaling the columns of the rotation equals multiplying by the scale on the right, so scale
    // applies before the turn.
    m[0] *= pose.scale.x;
    m[1] *= pose.scale.y;
    m[2] *= pose.scale.z;
    m[3] = glm::vec4(pose.position.glm(), 1.0f);
    return m;
}

// The world pose is composed as position, rotation and scale where that is exact, and as a
// matrix product below a non-uniform scale with a turn: both must give the product of the
// local matrices, read as a matrix, as a position and through points in and out.
TEST_F(Transforms, WorldPoseIsTheProductOfTheLocalMatricesForEveryKindOfChain) {
    const ChainCase cases[] = {
        {"unscaled", {{{1, 2, 3}, {10, 20, 30}, {1, 1, 1}}, {{0, 1, 0}, {0, 90, 0}, {1, 1, 1}}, {{0.5f, 0, 2}, {-40, 5, 70}, {1, 1, 1}}}},
        {"uniform scales", {{{1, 2, 3}, {10, 20, 30}, {2, 2, 2}}, {{0, 1, 0}, {0, 90, 0}, {0.5f, 0.5f, 0.5f}}, {{0.5f, 0, 2}, {-40, 5, 70}, {3, 3, 3}}}},
        {"negative uniform scale", {{{1, 2, 3}, {10, 20, 30}, {-2, -2, -2}}, {{0, 1, 0}, {0, 90, 0}, {1, 1, 1}}, {{0.5f, 0, 2}, {-40, 5, 70}, {1, 2, 3}}}},
        {"non-uniform leaf", {{{1, 2, 3}, {10, 20, 30}, {1, 1, 1}}, {{0, 1, 0}, {0, 90, 0}, {1, 1, 1}}, {{0.5f, 0, 2}, {-40, 5, 70}, {1, 2, 3}}}},
        {"unturned below non-uniform", {{{1, 2, 3}, {10, 20, 30}, {1, 2, 3}}, {{0, 1, 0}, {0, 0, 0}, {2, 1, 0.5f}}, {{0.5f, 0, 2}, {0, 0, 0}, {1, 1, 1}}}},
        {"turned below non-uniform", {{{1, 2, 3}, {10, 20, 30}, {1, 2, 3}}, {{0, 1, 0}, {0, 45, 0}, {1, 1, 1}}, {{0.5f, 0, 2}, {-40, 5, 70}, {1, 1, 1}}}},
        {"sheared parent, uniform child", {{{1, 2, 3}, {0, 0, 0}, {1, 4, 1}}, {{0, 1, 0}, {30, 0, 60}, {2, 2, 2}}, {{0.5f, 0, 2}, {0, 0, 0}, {1, 1, 1}}}},
        {"zero scale", {{{1, 2, 3}, {10, 20, 30}, {0, 1, 1}}, {{0, 1, 0}, {0, 0, 0}, {1, 1, 1}}, {{0.5f, 0, 2}, {-40, 5, 70}, {1, 1, 1}}}},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* chain[3];
        glm::mat4 expected(1.0f);
        for (int i = 0; i < 3; ++i) {
            chain[i] = GameObject::Create("t")->transform();
            // Parented before the pose is set, so the values below are local to the previous link.
            if (i > 0) chain[i]->SetParent(chain[i - 1], false);
            chain[i]->set_localPosition(c.poses[i].position);
            chain[i]->set_localEulerAngles(c.poses[i].euler);
            chain[i]->set_localScale(c.poses[i].scale);
        }
        // Read the leaf first, so the parents' poses are refreshed on the way.
        for (int i = 2; i >= 0; --i) (void)chain[i]->position();
        // Goes from the root down because expected gathers one local matrix per step, parent on
        // the left.
        for (int i = 0; i < 3; ++i) {
            expected = expected * LocalMatrixOf(c.poses[i]);
            const glm::mat4& m = chain[i]->localToWorldMatrix();
            for (int col = 0; col < 4; ++col)
                for (int row = 0; row < 4; ++row) EXPECT_NEAR(m[col][row], expected[col][row], 1e-4) << i;
            ExpectVec(chain[i]->position(), {expected[3].x, expected[3].y, expected[3].z});
            glm::vec4 point = expected * glm::vec4(1.5f, -2.0f, 0.25f, 1.0f);
            ExpectVec(chain[i]->TransformPoint({1.5f, -2.0f, 0.25f}), {point.x, point.y, point.z});
            // A zero scale flattens x, and a flattened point cannot be mapped back. The second
            // condition covers a zero inherited from above.
            if (c.poses[i].scale.x != 0.0f && chain[i]->lossyScale().x != 0.0f)
                ExpectVec(chain[i]->InverseTransformPoint({point.x, point.y, point.z}), {1.5f, -2.0f, 0.25f});
        }
        // A move at the top reaches the bottom the same way.
        chain[0]->set_localPosition(c.poses[0].position + Vector3(1, 0, 0));
        // After the loop expected holds the leaf's matrix. The top has no parent, so its step of 1
        // along X reaches the leaf unturned and unscaled.
        ExpectVec(chain[2]->position(), {expected[3].x + 1, expected[3].y, expected[3].z});
    }
}

// Counts notices, so a test can tell one from several.
struct CountingWatch : TransformWatch {
    int changes = 0;
    void OnTransformChanged() override { ++changes; }
};

TEST_F(Transforms, WatchersHearOfChangesOnceUntilThePoseIsReadAgain) {
    auto* parent = GameObject::Create("p")->transform();
    auto* child = GameObject::Create("c")->transform();
    child->SetParent(parent, false);
    CountingWatch watch;
    watch.Watch(child);
    // Brings the pose up to date, so that the next change is one to report.
    child->position();
    parent->set_position({1, 0, 0});
    parent->set_position({2, 0, 0});  // still stale: no second notice
    EXPECT_EQ(watch.changes, 1);
    child->position();
    parent->Rotate(Vector3(0, 10, 0));
    EXPECT_EQ(watch.changes, 2);
    child->position();
    child->SetParent(nullptr);
    EXPECT_EQ(watch.changes, 3);
    // A watcher outlives its transform safely, and the other way round.
    auto* gone = GameObject::Create("gone");
    CountingWatch late;
    late.Watch(gone->transform());
    Object::DestroyImmediate(gone);
    Frames(1);
    EXPECT_EQ(late.watched(), nullptr);
    {
        // This watcher ends before the transform it watches; the move of parent below must not
        // reach it.
        CountingWatch early;
        early.Watch(parent);
    }
    parent->position();
    parent->set_position({0, 0, 0});
    // The child was detached from parent above, so parent's move no longer concerns it.
    EXPECT_EQ(watch.changes, 3);
}

// Writing the pose a transform already has is no change (an idle character's animation does
// it every frame): no notice, no stale pose. The smallest real change still counts, even one
// that Vector3's == would call equal.
TEST_F(Transforms, WritingThePoseATransformHasIsNoChange) {
    auto* parent = GameObject::Create("p")->transform();
    auto* child = GameObject::Create("c")->transform();
    child->SetParent(parent, false);
    parent->set_localPosition({1, 2, 3});
    child->set_localRotation(Quaternion::Euler(0, 30, 0));
    CountingWatch watch;
    watch.Watch(child);
    // Besides keeping the value, this read makes the pose fresh, so any notice from the writes
    // below would be counted.
    Vector3 before = child->position();
    parent->set_localPosition(parent->localPosition());
    parent->set_localScale(parent->localScale());
    parent->set_localRotation(Quaternion(0, 0, 0, 2));  // the identity it has, once normalised
    child->set_localRotation(child->localRotation());
    child->SetLocalPositionAndRotation(child->localPosition(), child->localRotation());
    child->SetLocalNormalizedRotation(child->localRotation());
    child->SetLocalPositionAndNormalizedRotation(child->localPosition(), child->localRotation());
    EXPECT_EQ(watch.changes, 0);

    child->set_localPosition({1e-6f, 0, 0});
    EXPECT_EQ(watch.changes, 1);
    // Compared exactly, as ExpectVec would accept the old value. Near 1 a float has steps of about
    // 1.2e-7, so 1e-6 is not lost in the sum.
    EXPECT_EQ(child->position().x, before.x + 1e-6f);
    child->position();
    // The child's local z is 0, so its position stays the same, yet the changed scale above it
    // still counts.
    parent->set_localScale({1, 1, 1.000001f});
    EXPECT_EQ(watch.changes, 2);
    child->position();
    child->SetLocalPositionAndRotation(child->localPosition(), Quaternion::Euler(0, 30.001f, 0));
    EXPECT_EQ(watch.changes, 3);
    // A rotation normalised by the caller is kept as given.
    child->position();
    const Quaternion unit = Quaternion::Euler(0, 30.002f, 0).normalized();
    child->SetLocalNormalizedRotation(unit);
    EXPECT_EQ(watch.changes, 4);
    const Quaternion stored = child->localRotation();
    // Compares the bytes, because normalising a second time could alter the last bits without ==
    // showing it.
    EXPECT_EQ(std::memcmp(&unit, &stored, sizeof unit), 0);
    child->position();
    // The rotation is the one already stored, so the new position alone must cause the notice.
    child->SetLocalPositionAndNormalizedRotation({0, 1, 0}, unit);
    EXPECT_EQ(watch.changes, 5);
}

}  // namespace
