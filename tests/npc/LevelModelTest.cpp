// Reading a level document: defaults, what the document must have, errors that name the place,
// and all-or-nothing parsing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "npc/level/LevelFiles.h"
#include "npc/level/LevelModel.h"

namespace {

using namespace FPS::Scripts::Model::Level;
using engine::Vector2;
using engine::Vector3;

// An NPC with the arrays every NPC must have, plus `extra` members.
std::string Npc(const std::string& extra = "") {
    // `extra` is appended after the three required arrays and may repeat one of their keys.
    // Npc("events": [{}]) then holds "events" twice, first empty and then with one entry, and the
    // tests count on the later one being used.
    std::string npc = R"~({"totalMovePath": [], "events": [], "pathComponentArr": [])~";
    if (!extra.empty()) npc += ", " + extra;
    return npc + "}";
}

// `npcs` goes inside the list as it is, so several NPCs are joined with a comma by the caller and
// an empty string gives an empty list. `extra` adds members at the top level, after npcList.
std::string Level(const std::string& npcs, const std::string& extra = "") {
    std::string doc = R"~({"npcList": [)~" + npcs + "]";
    if (!extra.empty()) doc += ", " + extra;
    return doc + "}";
}

// For documents that must read: a LevelError is not caught here and so fails the calling test.
LevelModel Parsed(const std::string& json) {
    LevelModel m;
    m.Parse(json, "Test");
    return m;
}

TEST(LevelModel, AnEmptyNpcListGivesEveryDefault) {
    // The smallest document that reads, since npcList is the one key a level must have while its
    // traffic flow is closed.
    LevelModel m = Parsed(R"~({"npcList": []})~");
    EXPECT_FALSE(m.levelNumber);
    EXPECT_FALSE(m.levelName);
    EXPECT_FALSE(m.mapResPath);
    EXPECT_EQ(m.cameraSN, 0);
    EXPECT_EQ(m.gameTime, 0.0f);
    // An absent zoomFov gives this non-zero view, whereas a zoomFov that is present but empty
    // gives (0, 0), as the table below checks.
    EXPECT_EQ(m.zoomFov, Vector2(59.936f, -0.777f));
    EXPECT_EQ(m.windDir, Vector3::zero());
    EXPECT_EQ(m.playerPosition, Vector3::zero());
    EXPECT_FALSE(m.trafficFlowOpen);
    EXPECT_FALSE(m.trafficFlow);
    EXPECT_FALSE(m.itemList);
    // A list that is present but empty differs from one that is absent: itemList above is unset,
    // npcList is set with no entries.
    ASSERT_TRUE(m.npcList);
    EXPECT_TRUE(m.npcList->empty());
}

TEST(LevelModel, NpcAndEventDefaults) {
    LevelModel m = Parsed(Level(Npc(R"~("events": [{}])~")));
    const NpcConfig& npc = *m.npcList->at(0);
    EXPECT_TRUE(npc.dieover);
    EXPECT_EQ(npc.deathAct, -1);
    // An absent scale reads as zero, not one, so code that uses it cannot take the default for
    // natural size.
    EXPECT_EQ(npc.scale, Vector3::zero());
    EXPECT_FALSE(npc.resPath);
    EXPECT_FALSE(npc.exceptEvents);
    // One event, not zero, although Npc() also writes an empty "events" first: the repeated key
    // overrides it.
    ASSERT_EQ(npc.events->size(), 1u);
    const NpcEvent& e = *npc.events->at(0);
    EXPECT_EQ(e.subType, -1);
    EXPECT_FALSE(e.movePath);
    EXPECT_FALSE(e.shootPos);
    EXPECT_FALSE(e.briefcase);
}

// Values as the document gives them.
TEST(LevelModel, ReadsValuesByTheirKeys) {
    struct Case {
        const char* name;
        std::string doc;
        std::function<void(const LevelModel&)> check;
    };
    // Some rows look alike but differ in rule. A vector without brackets quietly becomes zero,
    // while a bracketed one with a bad component is refused in the next test; components past the
    // third are dropped, so "( 1.5, 2, 3, 9 )" gives (1.5, 2, 3). In the closed traffic row the
    // lane has no points, which would be an error if it were read, so the row passes only when the
    // flag stops the reading.
    const std::vector<Case> cases = {
        {"zoomFov empty is zero", Level("", R"~("zoomFov": "")~"),
         [](const LevelModel& m) { EXPECT_EQ(m.zoomFov, Vector2(0, 0)); }},
        {"zoomFov given", Level("", R"~("zoomFov": "(30.5,2)")~"),
         [](const LevelModel& m) { EXPECT_EQ(m.zoomFov, Vector2(30.5f, 2)); }},
        {"unbracketed vector is zero", Level("", R"~("windDir": "1,2,3")~"),
         [](const LevelModel& m) { EXPECT_EQ(m.windDir, Vector3::zero()); }},
        {"vector with spaces and a fourth component", Level("", R"~("playerPosition": "( 1.5, 2, 3, 9 )")~"),
         [](const LevelModel& m) { EXPECT_EQ(m.playerPosition, Vector3(1.5f, 2, 3)); }},
        {"only levelSN fills levelNumber", Level("", R"~("levelNumber": "x", "levelSN": "L7")~"),
         [](const LevelModel& m) { EXPECT_EQ(m.levelNumber, "L7"); }},
        {"a numeric text field reads as its text", Level("", R"~("levelName": 12)~"),
         [](const LevelModel& m) { EXPECT_EQ(m.levelName, "12"); }},
        {"null text stays null", Level("", R"~("plotDesc": null)~"),
         [](const LevelModel& m) { EXPECT_FALSE(m.plotDesc); }},
        {"numbers as texts, bools in any case", Level("", R"~("mapId": "42", "gameTime": "90.5", "carSoundOpen": "TRUE")~"),
         [](const LevelModel& m) {
             // Numbers may come as texts, and "TRUE" counts as true whatever its case; other words
             // such as "yes" are refused in the next test.
             EXPECT_EQ(m.mapId, 42);
             EXPECT_EQ(m.gameTime, 90.5f);
             EXPECT_TRUE(m.carSoundOpen);
         }},
        {"empty text gives the default", Level(Npc(R"~("deathAct": "", "dieover": "")~")),
         [](const LevelModel& m) {
             // The empty text gives each field its own default, here -1 and true, and not a
             // general zero or false.
             EXPECT_EQ(m.npcList->at(0)->deathAct, -1);
             EXPECT_TRUE(m.npcList->at(0)->dieover);
         }},
        {"a whole-number float is an integer", Level(Npc(R"~("npcId": 40.0)~")),
         [](const LevelModel& m) { EXPECT_EQ(m.npcList->at(0)->npcId, 40); }},
        {"closed traffic flow is not read", Level("", R"~("trafficFlowOpen": false, "trafficFlow": [{"bad": 1}])~"),
         [](const LevelModel& m) { EXPECT_FALSE(m.trafficFlow); }},
        {"open traffic flow with its lanes",
         Level("", R"~("trafficFlowOpen": true, "trafficFlow": [{"resPath": "Targets/npc_car", "color": "#FF0000FF",
                     "carPosition": "(1,2,3)", "points": ["(0,0,0)", "(10,0,0)"]}])~"),
         [](const LevelModel& m) {
             ASSERT_EQ(m.trafficFlow->size(), 1u);
             const TfConfig& lane = *m.trafficFlow->at(0);
             EXPECT_EQ(lane.resPath, "Targets/npc_car");
             EXPECT_EQ(lane.carPosition, Vector3(1, 2, 3));
             EXPECT_EQ(*lane.points, (std::vector<Vector3>{{0, 0, 0}, {10, 0, 0}}));
         }},
        {"items and their kinds", Level("", R"~("itemList": [{"itemId": 3, "type": 1, "radius": 2.5}, {}])~"),
         [](const LevelModel& m) {
             // The second item is an empty object: items have no required keys, and its kind falls
             // to Static, while type 1 in the first is Explosive.
             ASSERT_EQ(m.itemList->size(), 2u);
             EXPECT_EQ(m.itemList->at(0)->type, FPS::Scripts::NpcPath::ItemType::Explosive);
             EXPECT_EQ(m.itemList->at(0)->radius, 2.5f);
             EXPECT_EQ(m.itemList->at(1)->type, FPS::Scripts::NpcPath::ItemType::Static);
         }},
        {"array order is kept",
         Level(Npc(R"~("npcId": 1, "totalMovePath": ["(1,0,0)", "(2,0,0)", "(3,0,0)"])~") + "," + Npc(R"~("npcId": 2)~")),
         [](const LevelModel& m) {
             EXPECT_EQ(m.npcList->at(0)->npcId, 1);
             EXPECT_EQ(m.npcList->at(1)->npcId, 2);
             EXPECT_EQ(*m.npcList->at(0)->totalMovePath, (std::vector<Vector3>{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
         }},
        {"events, their paths, and the unexpected ones",
         Level(Npc(R"~("events": [{"eventType": 2, "subType": 3, "movePath": ["(1,2,3)"], "shootPos": "(4,5,6)",
                                   "shootNpcId": 9, "shootAble": true, "startTime": 1.5}],
                      "exceptEvents": [{"eventType": 7}])~")),
         [](const LevelModel& m) {
             const NpcConfig& npc = *m.npcList->at(0);
             const NpcEvent& e = *npc.events->at(0);
             EXPECT_EQ(e.eventType, 2);
             EXPECT_EQ(e.subType, 3);
             // An event keeps its path and shootPos as the document's texts, unlike the NPC's
             // totalMovePath, which is converted to vectors while reading.
             EXPECT_EQ(*e.movePath, std::vector<std::string>{"(1,2,3)"});
             EXPECT_EQ(e.shootPos, "(4,5,6)");
             EXPECT_EQ(e.shootNpcId, 9);
             EXPECT_TRUE(e.shootAble);
             EXPECT_EQ(e.startTime, 1.5f);
             ASSERT_TRUE(npc.exceptEvents);
             EXPECT_EQ(npc.exceptEvents->at(0)->eventType, 7);
         }},
        {"spline segments",
         Level(Npc(R"~("pathComponentArr": [{"loop": true, "segments": 2, "position": "(1,1,1)",
                       "controlPoints": ["(0,0,0)", "(1,0,0)"], "backwardTangentPoints": ["(0,0,1)", "(1,0,1)"],
                       "forwardTangentPoints": ["(0,0,-1)", "(1,0,-1)"]}])~")),
         [](const LevelModel& m) {
             const PathComponent& p = *m.npcList->at(0)->pathComponentArr->at(0);
             EXPECT_TRUE(p.loop);
             EXPECT_EQ(p.segments, 2);
             EXPECT_EQ(p.position, Vector3(1, 1, 1));
             EXPECT_EQ(p.scale, Vector3::zero());
             // Lists of points are converted to vectors in their order, so index 1 of a tangent
             // list belongs to control point 1.
             EXPECT_EQ(p.forwardTangentPoints->at(1), Vector3(1, 0, -1));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row is parsed into a new model, so no value can carry over from the row before.
        c.check(Parsed(c.doc));
    }
}

// A document that does not read names the level, the place and the key; the model stays as it was.
TEST(LevelModel, RefusesWhatDoesNotReadAndNamesThePlace) {
    struct Case {
        std::string doc;
        std::string where;  // expected LevelError::where()
    };
    // The place is a path with zero-based indexes down to the failing value: in
    // "npcList[0].totalMovePath[1]" the second waypoint is bad. Whole-number fields refuse 1.5 and
    // also 3000000000, which is above the 32-bit limit of 2147483647. The rows that lack a
    // required array are written out by hand, because Npc() always adds all three. The place is
    // empty when the document as a whole fails: cut off, not an object, or 100000 arrays deep,
    // which must end in a LevelError and not exhaust the stack.
    const std::vector<Case> cases = {
        {R"~({})~", "npcList"},
        {R"~({"npcList": null})~", "npcList"},
        {R"~({"npcList": {}})~", "npcList"},
        {R"~({"npcList": [3]})~", "npcList[0]"},
        {R"~({"trafficFlowOpen": true, "npcList": []})~", "trafficFlow"},
        {R"~({"trafficFlowOpen": "yes", "npcList": []})~", "trafficFlowOpen"},
        {R"~({"zoomFov": "(1,x)", "npcList": []})~", "zoomFov"},
        {R"~({"trafficFlowOpen": true, "trafficFlow": [{}], "npcList": []})~", "trafficFlow[0].points"},
        {Level(Npc(R"~("hp": "x")~")), "npcList[0].hp"},
        {Level(Npc() + "," + Npc(R"~("hat": 1)~")), "npcList[1].hat"},
        {Level(Npc(R"~("npcId": 1.5)~")), "npcList[0].npcId"},
        {Level(Npc(R"~("npcId": 3000000000)~")), "npcList[0].npcId"},
        {Level(Npc(R"~("position": "(1,2)")~")), "npcList[0].position"},
        {Level(Npc(R"~("totalMovePath": ["(1,2,3)", "(1,a,3)"])~")), "npcList[0].totalMovePath[1]"},
        {Level(R"~({"totalMovePath": [], "pathComponentArr": []})~"), "npcList[0].events"},
        {Level(R"~({"events": [], "pathComponentArr": []})~"), "npcList[0].totalMovePath"},
        {Level(R"~({"totalMovePath": [], "events": []})~"), "npcList[0].pathComponentArr"},
        {Level(Npc(R"~("events": [{"subType": "one"}])~")), "npcList[0].events[0].subType"},
        {Level(Npc(R"~("events": ["x"])~")), "npcList[0].events[0]"},
        {Level(Npc(R"~("pathComponentArr": [{"backwardTangentPoints": [], "forwardTangentPoints": []}])~")),
         "npcList[0].pathComponentArr[0].controlPoints"},
        {Level("", R"~("itemList": [{"radius": "wide"}])~"), "itemList[0].radius"},
        {R"~({"npcList": [)~", ""},
        {R"~([1, 2])~", ""},
        {std::string(100000, '[') + std::string(100000, ']'), ""},
    };
    for (const Case& c : cases) {
        // Cut to 120 characters because the deeply nested document is 200000 long.
        SCOPED_TRACE(c.doc.substr(0, 120));
        LevelModel m;
        // A marker set before parsing: it must survive the failure, which shows that nothing is
        // stored until the whole document has been read.
        m.levelName = "kept";
        try {
            m.Parse(c.doc, "Level9");
            ADD_FAILURE() << "parsed";
        } catch (const LevelError& e) {
            EXPECT_EQ(e.level(), "Level9");
            EXPECT_EQ(e.where(), c.where);
            EXPECT_NE(std::string(e.what()).find("Level9"), std::string::npos) << e.what();
        }
        EXPECT_EQ(m.levelName, "kept");
        // Holds also for the rows where the first NPC reads well and the second fails, so no
        // partly filled list is left behind.
        EXPECT_FALSE(m.npcList);
    }
}

TEST(LevelModel, LogsTheTrafficFlagAndEachNpcsEventCount) {
    std::vector<std::string> lines;
    // The hook writes into the local `lines` by reference, so it has to be removed before this
    // function returns.
    int hook = engine::Log::AddMainThreadHook(
        [&](const std::string& line, const std::string&, engine::LogType) { lines.push_back(line); });
    // The flag is given as the text "true" and logged as "True". Its line comes first although the
    // key stands after npcList, so the log follows the parser's order and not the document's. The
    // counts 2 and 0 follow in NPC order.
    Parsed(Level(Npc(R"~("events": [{}, {}])~") + "," + Npc(), R"~("trafficFlowOpen": "true", "trafficFlow": [])~"));
    engine::Log::RemoveHook(hook);
    EXPECT_EQ(lines, (std::vector<std::string>{"=================== trafficFlowOpen:True",
                                               "+++++++++ NpcConfig >> events:2", "+++++++++ NpcConfig >> events:0"}));
}

TEST(LevelModel, ExceptEventDerivesItsWaypoints) {
    ExceptEvent e;
    // Without exceptPath there is nothing to derive from, and that is an error rather than an
    // empty result.
    EXPECT_THROW(e.Parse(), LevelError);
    e.exceptPath = std::vector<std::string>{"(1,2,3)", "", "(4,5,6)"};
    // An old waypoint that must be replaced: the three texts give exactly three vectors, with the
    // empty text becoming zero, and (9, 9, 9) is gone.
    e.exceptPathV3 = {Vector3(9, 9, 9)};
    e.Parse();
    EXPECT_EQ(e.exceptPathV3, (std::vector<Vector3>{{1, 2, 3}, {0, 0, 0}, {4, 5, 6}}));
    e.exceptPath->push_back("(1,2)");
    EXPECT_THROW(e.Parse(), LevelError);
    // The path now has four texts and the last has just two components. Parsing fails there, and
    // the three waypoints of the earlier call stay, so the new list is not stored piece by piece.
    EXPECT_EQ(e.exceptPathV3.size(), 3u);
}

TEST(LevelFiles, KeyIsTheStemUnderLevelConfigs) {
    // Every ".json" is removed, not just a trailing one. In ".js.jsonon" the match in the middle
    // goes and leaves ".js" + "on", which reads ".json" again but is not removed a second time. An
    // empty name leaves the bare folder prefix.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Level1", "LevelConfigs/Level1"},
        {"a.json", "LevelConfigs/a"},
        {"a.json.json", "LevelConfigs/a"},
        {".js.jsonon", "LevelConfigs/.json"},  // one pass: a removal never forms a new match
        {"", "LevelConfigs/"},
    };
    for (const auto& [file, key] : cases) EXPECT_EQ(LevelKey(file), key) << file;
}

}  // namespace
