// The scene tree as written for clients: nested as the scenes are, built in slices, and valid
// JSON whatever the objects are named.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "engine/core/GameObject.h"
#include "inspect/TreeBuilder.h"
#include "support/EngineFixture.h"

namespace {

class TreeBuilderTest : public vtest::EngineTest {};

// A component no module registers: it shows under its C++ name.
struct Probe final : engine::Component {};

std::string Id(const engine::GameObject* go) { return std::to_string(go->GetInstanceID()); }

std::unique_ptr<inspect::TreeSnapshot> InSlicesOfOne(inspect::TreeBuilder& builder, long long frame) {
    std::unique_ptr<inspect::TreeSnapshot> tree;
    while (!(tree = builder.Continue(inspect::SteadyClock::time_point::min(), frame))) {}
    return tree;
}

// The text itself, as clients read it: the order of keys, objects and children, the separators.
TEST_F(TreeBuilderTest, WritesTheDocumentByteForByte) {
    Frames(1);
    auto* root = engine::GameObject::Create("Root");
    root->AddComponent<Probe>();
    auto* off = engine::GameObject::Create("Off");
    off->transform()->SetParent(root->transform(), false);
    auto* below = engine::GameObject::Create("Below");
    below->transform()->SetParent(off->transform(), false);
    auto* second = engine::GameObject::Create("Second");
    off->SetActive(false);
    const std::string expected =
        "{\"frame\":3,\"completedAtFrame\":3,\"scenes\":[{\"name\":\"Untitled\",\"objects\":[{\"id\":" + Id(root) +
        ",\"name\":\"Root\",\"activeSelf\":true,\"active\":true,\"components\":[\"Transform\",\"(anonymous "
        "namespace)::Probe\"],\"children\":[{\"id\":" + Id(off) +
        ",\"name\":\"Off\",\"activeSelf\":false,\"active\":false,\"components\":[\"Transform\"],\"children\":[{"
        "\"id\":" + Id(below) +
        ",\"name\":\"Below\",\"activeSelf\":true,\"active\":false,\"components\":[\"Transform\"],\"children\":[]}]}"
        "]},{\"id\":" + Id(second) +
        ",\"name\":\"Second\",\"activeSelf\":true,\"active\":true,\"components\":[\"Transform\"],\"children\":[]}"
        "]},{\"name\":\"DontDestroyOnLoad\",\"objects\":[]}],\"objectCount\":4}";
    EXPECT_EQ(inspect::TreeBuilder::Build(*engine_, 3)->text(), expected);
    // In slices the document is the same: whether an object is active is known however the
    // slices fall.
    inspect::TreeBuilder builder;
    builder.Begin(*engine_, 3);
    EXPECT_EQ(InSlicesOfOne(builder, 3)->text(), expected);
}

// What the game does between two slices: an object destroyed or moved before its turn, a parent
// switched off after its node was written.
TEST_F(TreeBuilderTest, TakesEachObjectAsItIsWhenItsTurnComes) {
    Frames(1);
    auto* first = engine::GameObject::Create("First");
    auto* early = engine::GameObject::Create("Early");  // moved under First, written already
    engine::GameObject::Create("Kept")->transform()->SetParent(early->transform(), false);
    auto* late = engine::GameObject::Create("Late");  // switched off after its node, before its child's
    auto* lateChild = engine::GameObject::Create("LateChild");
    lateChild->transform()->SetParent(late->transform(), false);
    auto* last = engine::GameObject::Create("Last");
    auto* moved = engine::GameObject::Create("Moved");  // moved under Last, still to come
    moved->transform()->SetParent(late->transform(), false);

    inspect::TreeBuilder builder;
    builder.Begin(*engine_, 0);
    ASSERT_EQ(builder.Continue(inspect::SteadyClock::time_point::min(), 0), nullptr);  // First
    early->transform()->SetParent(first->transform(), false);
    ASSERT_EQ(builder.Continue(inspect::SteadyClock::time_point::min(), 0), nullptr);  // Late
    late->SetActive(false);
    moved->transform()->SetParent(last->transform(), false);
    auto tree = InSlicesOfOne(builder, 1);
    auto doc = nlohmann::json::parse(tree->text());
    const auto& roots = doc["scenes"][0]["objects"];
    std::vector<std::string> names;
    for (const auto& r : roots) names.push_back(r["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"First", "Late", "Last"})) << "Early had moved when its turn came";
    EXPECT_TRUE(roots[0]["children"].empty()) << "First was written before Early moved under it";
    EXPECT_EQ(roots[1]["active"], true) << "written before it was switched off";
    ASSERT_EQ(roots[1]["children"].size(), 1u) << "Moved had moved when its turn came";
    EXPECT_EQ(roots[1]["children"][0]["name"], "LateChild");
    EXPECT_EQ(roots[1]["children"][0]["active"], false) << "written after its parent was switched off";
    ASSERT_EQ(roots[2]["children"].size(), 1u);
    EXPECT_EQ(roots[2]["children"][0]["name"], "Moved");
    EXPECT_EQ(doc["objectCount"], 5);
    EXPECT_FALSE(tree->Contains(early->GetInstanceID()));
}

// Names as JSON strings: plain text as it is, quotes, backslashes and control characters escaped,
// UTF-8 kept, every byte that is not part of valid UTF-8 replaced by U+FFFD.
TEST_F(TreeBuilderTest, WritesEveryNameAsValidJson) {
    struct Case {
        std::string name, json;
    };
    const std::vector<Case> cases = {
        {"Plain name 42", "\"Plain name 42\""},
        {"", "\"\""},
        {"q\"b\\", "\"q\\\"b\\\\\""},
        {"tab\tnl\n\x01\x1f\x7f", "\"tab\\u0009nl\\u000a\\u0001\\u001f\x7f\""},
        {"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xaf", "\"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xaf\""},
        {"\xff", "\"\xef\xbf\xbd\""},
        {"\xc3", "\"\xef\xbf\xbd\""},                                  // cut short
        {"\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},                // overlong
        {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},  // a surrogate
        {"\xf5\x80\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},  // beyond U+10FFFF
        {"\xf4\x90\x80\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
    };
    Frames(1);
    for (const Case& c : cases) {
        auto* go = engine::GameObject::Create(c.name);
        const std::string text = inspect::TreeBuilder::Build(*engine_, 0)->text();
        EXPECT_NE(text.find("\"name\":" + c.json + ","), std::string::npos) << c.json;
        EXPECT_TRUE(nlohmann::json::accept(text)) << c.json;
        engine::Object::DestroyImmediate(go);
    }
}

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
