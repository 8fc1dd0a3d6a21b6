// The scene tree as written for clients: nested as the scenes are, built in slices, and valid
// JSON whatever the objects are named.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "inspect/TreeBuilder.h"
#include "support/EngineFixture.h"

namespace {

class TreeBuilderTest : public vtest::EngineTest {};

TEST_F(TreeBuilderTest, NestsTheObjectsKeepsOnlyTheLivingAndEscapesEveryName) {
    Frames(1);
    auto* root = engine::GameObject::Create("Root");
    auto* odd = engine::GameObject::Create(std::string("bad \xff name \"q\"\n\x01 \xe2\x82\xac"));
    odd->transform()->SetParent(root->transform(), false);
    auto* gone = engine::GameObject::Create("Gone");
    engine::GameObject::Create("Child of gone")->transform()->SetParent(gone->transform(), false);
    odd->SetActive(false);

    inspect::TreeBuilder builder;
    builder.Begin(*engine_, 5);
    const int goneId = gone->GetInstanceID();
    engine::Object::DestroyImmediate(gone);  // between two slices
    std::unique_ptr<inspect::TreeSnapshot> tree;
    int slices = 0;
    // A deadline already passed still writes one node per slice.
    while (!(tree = builder.Continue(inspect::SteadyClock::time_point::min(), 9))) ++slices;
    EXPECT_GE(slices, 2);
    auto doc = nlohmann::json::parse(tree->text());
    EXPECT_EQ(doc["frame"], 5);
    EXPECT_EQ(doc["completedAtFrame"], 9);
    EXPECT_EQ(doc["objectCount"], 2);
    const auto& objects = doc["scenes"][0]["objects"];
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]["name"], "Root");
    EXPECT_EQ(objects[0]["components"], nlohmann::json::array({"Transform"}));
    const auto& child = objects[0]["children"][0];
    EXPECT_EQ(child["name"], "bad \xef\xbf\xbd name \"q\"\n\x01 \xe2\x82\xac");
    EXPECT_EQ(child["activeSelf"], false);
    EXPECT_EQ(child["active"], false);
    std::set<int> ids{root->GetInstanceID(), odd->GetInstanceID()};
    EXPECT_EQ(tree->SortedIds(), std::vector<int>(ids.begin(), ids.end()));
    EXPECT_TRUE(tree->Contains(odd->GetInstanceID()));
    EXPECT_FALSE(tree->Contains(goneId));
}

}  // namespace
