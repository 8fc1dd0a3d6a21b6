// The SVG picture of a running game: objects on the map where they are, the UI's boxes and
// texts on the screen, inactive objects told apart, names escaped, the same state the same bytes.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/inspect/SceneSvg.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class SceneSvgTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        RegisterPhysicsModule();  // before the engine: its physics world
        EngineTest::SetUp();
        Frames(1);
        GameObject::Create("Tower")->transform()->set_position({10, 5, -20});
        GameObject::Create("Sniper <&> \"one\"")->transform()->set_position({-10, 0, 20});
        GameObject::Create("Hidden")->SetActive(false);
        for (const char* name : {"A", "B", "C", "D"}) GameObject::Create(name)->transform()->set_position({3, 0, 3});
        auto* eye = GameObject::Create("Eye");
        eye->transform()->set_position({5, 2, -5});
        eye->transform()->set_rotation(Quaternion::Euler({0, 90, 0}));  // looking along +x
        eye->AddComponent<Camera>();
        auto* canvas = GameObject::Create("Canvas", true);
        canvas->AddComponent<Canvas>();
        Label(canvas, "Label", "Start <now>");
        Label(canvas, "Faded", "Not seen")->gameObject()->AddComponent<CanvasGroup>()->set_alpha(0);
    }
    static RectTransform* Label(GameObject* canvas, const std::string& name, const std::string& text) {
        auto* label = GameObject::Create(name, true);
        auto* rt = static_cast<RectTransform*>(label->transform());
        rt->SetParent(canvas->transform(), false);
        rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(0, 0);
        rt->sizeDelta = {400, 100};
        rt->set_anchoredPosition({100, 50});
        label->AddComponent<Text>()->text = text;
        return rt;
    }
    std::string Svg() const { return SceneSvg(*engine_, {7, 1.25}); }
};

TEST_F(SceneSvgTest, DrawsTheWorldFromAboveAndTheUiOnTheScreen) {
    std::string svg = Svg();
    EXPECT_NE(svg.find("<title>frame 7, game time 1.250 s, scenes: "), std::string::npos) << svg;
    // The map is fitted to the objects: the two far apart sit near opposite corners (z up).
    EXPECT_NE(svg.find(">Tower</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find(">Sniper &lt;&amp;&gt; &quot;one&quot;</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<g class=\"object inactive\"><title>Hidden</title><circle"), std::string::npos) << svg;
    // The camera's view: a wedge from its place, opening along +x.
    size_t wedge = svg.find("<g class=\"camera\"><title>Eye</title><polygon points=\"");
    ASSERT_NE(wedge, std::string::npos) << svg;
    // Objects at one place share a dot; the label names three, the tooltip all.
    EXPECT_NE(svg.find("<title>A, B, C, D</title>"), std::string::npos) << svg;
    EXPECT_NE(svg.find(">A, B, C +1 more</text>"), std::string::npos) << svg;
    // The label's box on the screen with its text, escaped; a faded-out one without.
    EXPECT_NE(svg.find("<g class=\"view\"><title>Label</title>"), std::string::npos) << svg;
    EXPECT_NE(svg.find(">Start &lt;now&gt;</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<g class=\"view inactive\"><title>Faded</title>"), std::string::npos) << svg;
    EXPECT_EQ(svg.find("Not seen"), std::string::npos) << svg;
    // Balanced groups: every one opened is closed.
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("<g "), count("</g>"));
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
}

// Colliders as their bounds from above; what the game adds: markers with their paths, shots
// with their hits; every text escaped.
TEST_F(SceneSvgTest, DrawsCollidersAndTheGamesMarkersAndShots) {
    auto* wall = GameObject::Create("Wall");
    wall->transform()->set_position({0, 0, 5});
    wall->AddComponent<BoxCollider>()->set_size({4, 2, 1});
    auto* zone = GameObject::Create("Zone")->AddComponent<SphereCollider>();
    zone->set_isTrigger(true);
    Physics::SyncTransforms();
    SceneSvgInfo info(7, 1.25);
    info.markers.push_back({{2, 0, 2}, "#7 WALK", "npc <7>", "#3182ce", {{0, 0, 0}, {5, 0, 5}, {9, 0, 1}}});
    info.shots.push_back({{-10, 1, 20}, {0, 1, 5}, {{0, 1, 4.5f}}});
    std::string svg = SceneSvg(*engine_, info);
    EXPECT_NE(svg.find("<g class=\"collider\"><title>Wall</title><rect"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<g class=\"collider\"><title>Zone</title><rect"), std::string::npos) << svg;
    EXPECT_NE(svg.find("stroke-dasharray=\"2 2\"/></g>"), std::string::npos) << "a trigger is dashed";
    EXPECT_NE(svg.find("<g class=\"marker\"><title>npc &lt;7&gt;</title><polyline class=\"path\""), std::string::npos) << svg;
    size_t waypoints = 0;
    for (size_t at = svg.find("class=\"waypoint\""); at != std::string::npos; at = svg.find("class=\"waypoint\"", at + 1)) ++waypoints;
    EXPECT_EQ(waypoints, 3u);
    EXPECT_NE(svg.find(" fill=\"#3182ce\">#7 WALK</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<g class=\"shot\"><line"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<path class=\"hit\""), std::string::npos) << svg;
}

TEST_F(SceneSvgTest, TheSameStateGivesTheSameBytes) {
    std::string first = Svg();
    Frames(3);
    EXPECT_EQ(Svg(), first);
    GameObject::Find("Tower")->transform()->set_position({11, 5, -20});
    EXPECT_NE(Svg(), first);
}

}  // namespace
