// The SVG picture of a running game: objects on the map where they are, the UI's boxes and
// texts on the screen, inactive objects told apart, names escaped, the same state the same bytes;
// gathered in slices, the same picture for a still scene, a valid one for a changing scene, and
// no slice gathering more objects than it may.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/inspect/SceneSvg.h"
#include "engine/inspect/SceneSvgGatherer.h"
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
    // Gathers the picture in slices of at most `perSlice` objects, calling `between` before each
    // slice after the first; the slices' sizes in `slices`.
    template <class F>
    SceneSvgGathered Sliced(size_t perSlice, std::vector<size_t>& slices, F&& between) {
        SceneSvgGatherer gatherer;
        gatherer.Begin(*engine_, 7);
        for (;;) {
            if (!slices.empty()) between();
            auto done = gatherer.Continue(7 + static_cast<long long>(slices.size()),
                                          SceneSvgGatherer::Clock::time_point::max(), perSlice);
            slices.push_back(gatherer.lastSlice());
            if (done) return std::move(*done);
        }
    }
    static size_t Count(const std::string& svg, const std::string& what) {
        size_t n = 0;
        for (size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) ++n;
        return n;
    }
    // The objects of the loaded scenes, inactive ones too.
    size_t ObjectCount() const {
        size_t n = 0;
        auto count = [&n](auto& self, const GameObject* go) -> void {
            ++n;
            for (const auto& child : go->children()) self(self, child.get());
        };
        for (Scene* scene : engine_->loadedScenes())
            for (GameObject* root : scene->GetRootGameObjects()) count(count, root);
        return n;
    }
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
    EXPECT_EQ(Count(svg, "<g "), Count(svg, "</g>"));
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

// A still scene gathered a few objects at a time is the picture gathered at once, whatever the
// slices' size; each slice gathers as many objects as it may (the last one what is left), and a
// slice whose time is up still gathers one.
TEST_F(SceneSvgTest, InSlicesAStillSceneGivesThePictureOfOneGo) {
    const size_t objects = ObjectCount();
    ASSERT_GT(objects, 10u);
    for (size_t perSlice : {size_t{1}, size_t{3}, objects, objects + 5}) {
        SCOPED_TRACE(perSlice);
        std::vector<size_t> slices;
        SceneSvgGathered map = Sliced(perSlice, slices, [] {});
        size_t total = 0;
        for (size_t i = 0; i < slices.size(); ++i) {
            EXPECT_LE(slices[i], perSlice);
            if (i + 1 < slices.size()) {
                EXPECT_EQ(slices[i], perSlice) << "slice " << i;
            }
            total += slices[i];
        }
        EXPECT_EQ(total, objects);
        EXPECT_EQ(DrawSceneSvg(*map.scene, {7, 1.25}), Svg());
    }
    SceneSvgGatherer late;
    late.Begin(*engine_, 7);
    size_t slices = 0;
    for (bool done = false; !done; ++slices) {
        done = late.Continue(7, SceneSvgGatherer::Clock::time_point::min()).has_value();
        EXPECT_EQ(late.lastSlice(), 1u);
    }
    EXPECT_EQ(slices, objects);
}

// Objects made, destroyed, moved and reparented between slices: each object is drawn once at
// most, as it was when its slice came; the destroyed one's children go with it; the title names
// the frames the picture began and ended at.
TEST_F(SceneSvgTest, InSlicesAChangingSceneGivesAValidPicture) {
    auto* crate = GameObject::Create("Crate");
    GameObject::Create("Lid")->transform()->SetParent(crate->transform(), false);
    auto* wanderer = GameObject::Create("Wanderer");
    GameObject* tower = GameObject::Find("Tower");
    std::vector<size_t> slices;
    int step = 0;
    SceneSvgGathered map = Sliced(2, slices, [&] {
        switch (step++) {
            case 0:
                tower->transform()->set_position({-30, 0, 40});  // gathered already: drawn where it was
                wanderer->transform()->SetParent(GameObject::Find("Eye")->transform(), false);
                break;
            case 1: Object::DestroyImmediate(crate); break;
            case 2: GameObject::Create("Latecomer"); break;
            default: break;
        }
    });
    ASSERT_GE(slices.size(), 4u);
    std::string svg = DrawSceneSvg(*map.scene, map.info);
    EXPECT_NE(svg.find("<title>frames 7 to " + std::to_string(7 + slices.size() - 1) + ", game time "),
              std::string::npos) << svg;
    EXPECT_EQ(Count(svg, "<g "), Count(svg, "</g>"));
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
    EXPECT_NE(svg.find(">Tower</text>"), std::string::npos);
    EXPECT_EQ(svg.find("Crate"), std::string::npos) << svg;
    EXPECT_EQ(svg.find("Lid"), std::string::npos) << "gone with its parent";
    EXPECT_EQ(svg.find("Latecomer"), std::string::npos) << "made after the picture began";
    EXPECT_LE(Count(svg, "Wanderer"), 2u) << "one dot at most (its label and tooltip)";
    size_t points = 0;
    for (const auto& p : map.scene->points) {
        if (map.scene->NameOf(p) == "Tower") {
            EXPECT_EQ(p.x, 10.0f) << "as it was when gathered";
        }
        points += map.scene->NameOf(p) == "Wanderer";
    }
    EXPECT_EQ(points, 1u) << "gathered under its new parent";
}

}  // namespace
