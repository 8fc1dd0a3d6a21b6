// Authoring a traffic-flow lane: waypoints, the sample car, and exports that read back as a lane
// of the level format.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Gizmos.h"
#include "npc/level/LevelModel.h"
#include "npc/path/TfObj.h"
#include "support/EngineFixture.h"
#include "support/ScratchContent.h"

namespace {

using FPS::Scripts::NpcPath::TfObj;
using engine::Vector3;
using namespace FPS::Scripts::Model::Level;

// Builds lanes in a live scene and turns their exports back into level data, so the tests compare
// parsed values and not only text.
class TfObjTest : public vtest::EngineTest {
protected:
    // The lane's Points child is in place before the TfObj component is added.
    TfObj* NewLane() {
        auto* lane = engine::GameObject::Create("Lane");
        auto* points = engine::GameObject::Create("Points");
        points->transform()->SetParent(lane->transform(), false);
        return lane->AddComponent<TfObj>();
    }
    // The lane's JSON export read back as one lane of a level.
    TfConfig ReadBack(TfObj* lane) {
        // The export is only one array element, so it is wrapped in the smallest level these tests
        // need: traffic flow switched on, an empty NPC list and this lane.
        LevelModel level;
        level.Parse(R"~({"trafficFlowOpen": true, "npcList": [], "trafficFlow": [)~" + lane->Export() + "]}");
        // Returned by value because the level that holds the lane ends with this function; at()
        // throws if the parse gave no lane.
        return *level.trafficFlow->at(0);
    }
};

TEST_F(TfObjTest, AnEmptyLaneExportsNoPointsAndTheDefaultCarPose) {
    TfObj* lane = NewLane();
    engine::Gizmos::RunPass();
    // The whole string is compared, which also pins the field order. Without a car, its position
    // and angles are zero and its scale is one.
    EXPECT_EQ(lane->Export(),
              R"~({"resPath":"","color":"#FFEB04FF","tfPosition":"(0.0, 0.0, 0.0)","tfEulerAngles":"(0.0, 0.0, 0.0)",)~"
              R"~("tfScale":"(1.0, 1.0, 1.0)","carPosition":"(0.0, 0.0, 0.0)","carEulerAngles":"(0.0, 0.0, 0.0)",)~"
              R"~("carScale":"(1.0, 1.0, 1.0)","points":[]})~");
    // With neither a waypoint nor a template set, AddCar gives null and leaves no car behind.
    EXPECT_FALSE(lane->AddCar());
    EXPECT_FALSE(lane->HasCar());
}

// Export writes the waypoints recorded by the last gizmo pass, not the current transforms, so a
// pass has to run between moving a point and exporting it.
TEST_F(TfObjTest, WaypointsAreAddedInOrderAndExportedAsTheDrawingFoundThem) {
    TfObj* lane = NewLane();
    engine::Transform* first = lane->AddPoint();
    first->set_position({0, 0, 0});
    engine::Transform* second = lane->AddPoint();
    // Names count from zero, so the second waypoint is number 1.
    EXPECT_EQ(second->gameObject()->name(), "Point_1");
    EXPECT_EQ(second->position(), Vector3(0, 0, 0));  // starts where the last one is
    second->set_position({10, 0, 0});
    lane->AddPoint()->set_position({10, 0, 5});

    EXPECT_NE(lane->Export().find(R"~("points":[])~"), std::string::npos);  // nothing drawn yet
    engine::Gizmos::RunPass();
    // Waypoints are written without spaces or padding decimals, unlike the poses, which look like
    // "(0.0, 0.0, 0.0)".
    EXPECT_NE(lane->Export().find(R"~("points":["(0,0,0)","(10,0,0)","(10,0,5)"])~"), std::string::npos)
        << lane->Export();
    EXPECT_NE(lane->ExportLua().find("points={Vector3(0,0,0),Vector3(10,0,0),Vector3(10,0,5)}"), std::string::npos)
        << lane->ExportLua();

    // Three spheres and two lines in the lane's colour.
    int spheres = 0, lines = 0;
    for (const auto& s : engine::Gizmos::shapes()) {
        if (s.kind == engine::GizmoShape::Kind::WireSphere) ++spheres;
        if (s.kind == engine::GizmoShape::Kind::Line) ++lines;
        EXPECT_EQ(s.color, lane->rayColor);
    }
    EXPECT_EQ(spheres, 3);
    // Lines join neighbouring waypoints and the lane is not closed: three points give two lines.
    EXPECT_EQ(lines, 2);
}

TEST_F(TfObjTest, TheExportReadsBackAsALaneWithPosesToOneDecimal) {
    TfObj* lane = NewLane();
    lane->transform()->set_position({1.25f, 2, -3.04f});
    lane->transform()->set_localScale({2, 2, 2});
    lane->AddPoint()->set_position({0.5f, 0, 123.4567f});
    lane->AddPoint()->set_position({-7, 0, 1e-5f});
    lane->rayColor = {1, 0, 0, 1};
    engine::Gizmos::RunPass();

    TfConfig back = ReadBack(lane);
    EXPECT_EQ(back.color, "#FF0000FF");
    EXPECT_EQ(back.resPath, "");
    // 1.25 is exact in binary, so it is a true tie and must round away from zero to 1.3; rounding
    // half to even would give 1.2. -3.04 becomes -3.0.
    EXPECT_EQ(back.tfPosition, Vector3(1.3f, 2, -3.0f));  // poses keep one decimal
    EXPECT_EQ(back.tfScale, Vector3(2, 2, 2));
    EXPECT_EQ(back.carScale, Vector3(1, 1, 1));
    ASSERT_EQ(back.points->size(), 2u);
    // 123.4567 has seven significant digits, which the one-decimal format of the poses would cut
    // to 123.5.
    EXPECT_EQ(back.points->at(0), Vector3(0.5f, 0, 123.4567f));  // waypoints keep seven digits
    EXPECT_EQ(back.points->at(1), Vector3(-7, 0, 1e-5f));
}

TEST_F(TfObjTest, TheSampleCarStandsOnTheFirstWaypointAndLeavesAtOnce) {
    TfObj* lane = NewLane();
    lane->AddPoint()->set_position({4, 0, 2});
    auto* carTemplate = engine::GameObject::Create("Car");
    // The template is set directly here, without a catalog key; the key is tested in TfObjKeyTest.
    lane->tfRes.Set(carTemplate);
    engine::Transform* car = lane->AddCar();
    ASSERT_TRUE(car);
    EXPECT_TRUE(lane->HasCar());
    EXPECT_EQ(car->gameObject()->name(), "Car_0");
    EXPECT_EQ(car->parent(), lane->transform()->Find("Res"));
    EXPECT_EQ(car->position(), Vector3(4, 0, 2));
    // The car is turned after it was added, and no gizmo pass follows: the export takes the car's
    // pose as it is now, unlike the waypoints.
    car->set_eulerAngles({0, 90, 0});
    EXPECT_EQ(ReadBack(lane).carPosition, Vector3(4, 0, 2));
    EXPECT_EQ(ReadBack(lane).carEulerAngles, Vector3(0, 90, 0));

    // No frame runs between this and the checks, so the removal must not wait for the end of the
    // frame. The exported car pose then falls back to its default.
    lane->RemoveCar();
    EXPECT_FALSE(lane->HasCar());
    EXPECT_FALSE(lane->transform()->Find("Res/Car_0"));
    EXPECT_EQ(ReadBack(lane).carPosition, Vector3(0, 0, 0));
}

// The exported lane names its car template by the template's addressable key, quoted, so the
// export is a lane the level format reads.
class TfObjKeyTest : public TfObjTest, public vtest::ScratchContent {
protected:
    // Keeps the base fixture's settings and changes only the content root, so that assets are
    // looked up in the scratch folder.
    engine::EngineSettings Settings() override {
        auto s = TfObjTest::Settings();
        s.contentRoot = Scratch();
        return s;
    }
};

TEST_F(TfObjKeyTest, TheExportNamesTheCarTemplateByItsAddressableKey) {
    Write("addressables/FPS/Res/Targets/npc_car.prefab", R"~({"root": {"name": "npc_car"}})~");
    // The key differs from the file path, so the export can only get it right by finding the
    // catalog entry for the loaded file.
    Write("catalog.json", R"~({"entries": [{"key": "Targets/npc_car", "file": "addressables/FPS/Res/Targets/npc_car.prefab",
                                          "type": "GameObject"}]})~");
    UseScratch();
    TfObj* lane = NewLane();
    // Loaded by path on purpose: the key has to be worked out from it.
    lane->tfRes.Load("addressables/FPS/Res/Targets/npc_car.prefab");
    ASSERT_TRUE(lane->AddCar());
    engine::Gizmos::RunPass();
    EXPECT_EQ(lane->CarKey(), "Targets/npc_car");
    EXPECT_EQ(ReadBack(lane).resPath, "Targets/npc_car");
    // The quotes make the key a Lua string literal; the trailing comma shows that the field ends
    // there.
    EXPECT_NE(lane->ExportLua().find("resPath=\"Targets/npc_car\","), std::string::npos) << lane->ExportLua();
}

}  // namespace
