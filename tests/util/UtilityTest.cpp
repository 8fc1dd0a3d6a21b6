/*
 * Checks layer setting, pose reset and child removal on a small object tree. SetUp builds the same
 * four objects for each test once the engine fixture is running, and the tests read the results
 * back from layers, transforms and references. Removal is tied to the frame, so that test has to
 * run one before the children are gone.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "util/Utility.h"
#include "UtilFixture.h"

using Framework::Utilities::Utility;

namespace {

class UtilityTest : public utiltest::UtilEngineTest {
protected:
    // root -> a (inactive) -> a1, root -> b
    void SetUp() override {
        utiltest::UtilEngineTest::SetUp();
        root = engine::GameObject::Create("root");
        a = engine::GameObject::Create("a");
        a1 = engine::GameObject::Create("a1");
        b = engine::GameObject::Create("b");
        a->transform()->SetParent(root->transform());
        a1->transform()->SetParent(a->transform());
        b->transform()->SetParent(root->transform());
        // Only a itself is switched off; a1 lies below it, so reaching a1 means walking through an
        // inactive parent.
        a->SetActive(false);
    }
    engine::GameObject *root = nullptr, *a = nullptr, *a1 = nullptr, *b = nullptr;
};

TEST_F(UtilityTest, SetLayerReachesInactiveChildrenOnlyWhenAsked) {
    Utility::SetLayer(root, 5, false);
    EXPECT_EQ(root->layer, 5);
    EXPECT_EQ(a->layer, 0);
    Utility::SetLayer(root, 7, true);
    for (auto* go : {root, a, a1, b}) EXPECT_EQ(go->layer, 7) << go->name();
    Utility::SetLayer(nullptr, 3, true);  // ignored
}

TEST_F(UtilityTest, AlignResetsTheLocalPose) {
    auto* t = b->transform();
    t->set_localPosition({1, 2, 3});
    t->set_localScale({2, 2, 2});
    t->set_localEulerAngles({0, 90, 0});
    Utility::Align(b);
    EXPECT_EQ(t->localPosition(), engine::Vector3::zero());
    EXPECT_EQ(t->localScale(), engine::Vector3::one());
    EXPECT_NEAR(engine::Quaternion::Angle(t->localRotation(), engine::Quaternion::identity()), 0, 1e-3f);
}

TEST_F(UtilityTest, RemoveAllChildrenDestroysEveryChildAtTheEndOfTheFrame) {
    // Taken before the removal: a Ref turns false once its object is destroyed, which the raw
    // pointers of the fixture cannot show.
    engine::Ref<engine::GameObject> refA = a, refA1 = a1, refB = b;
    Utility::RemoveAllChildren(root->transform());
    EXPECT_TRUE(refB);  // still there until the frame ends
    Frames(1);
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refA1);
    EXPECT_FALSE(refB);
    EXPECT_EQ(root->transform()->childCount(), 0);
    Utility::RemoveAllChildren(nullptr);
}

}  // namespace
