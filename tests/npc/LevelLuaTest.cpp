// A level script's view of the model: parse, read and change records, and the error a script
// gets for a level that does not read.
#include <gtest/gtest.h>

#include <string>

#include "engine/lua/Registrations.h"
#include "engine/lua/State.h"
#include "npc/NpcModule.h"

namespace {

TEST(LevelLua, ScriptsParseReadAndChangeALevel) {
    // Registrations are shared by the whole process. They are cleared before the test so that only
    // the npc module is bound, and again at the end so that it does not leak into other tests.
    engine::lua::ClearRegistrations();
    engine::lua::AddRegistration("npc", &RegisterNpcLua);
    engine::lua::State state;
    state.Register(engine::lua::BuildRegistry());
    // The raw string uses a ~ delimiter because the script contains )" inside its vectors, which
    // would end a plain one. Locals are lost when the chunk ends, so the script gathers its
    // findings in the global table `got`. Lua lists count from 1: npcList[1] is the first NPC.
    state.DoString(R"~(
        got = {}
        local level = ExtendFunction.ParseConfig([[{
            "levelSN": "L1", "dayOrNight": 2, "zoomFov": "(40,1)",
            "npcList": [{"npcId": 7, "type": 1, "position": "(1,2,3)", "totalMovePath": ["(0,0,0)", "(5,0,0)"],
                         "events": [{"eventType": 4, "movePath": ["(1,1,1)"]}], "pathComponentArr": []}],
            "itemList": [{"itemId": 2, "type": 1}]}]])
        got.sn = level.levelNumber
        got.night = level.dayOrNight
        got.fovX = level.zoomFov.x
        local npc = level.npcList[1]
        got.id = npc.npcId
        got.y = npc.position.y
        got.waypoints = #npc.totalMovePath
        got.eventType = npc.events[1].eventType
        got.subType = npc.events[1].subType
        got.explosive = level.itemList[1].type == FPS.Scripts.NpcPath.ItemType.Explosive
        got.noLanes = level.trafficFlow == nil
        npc.hp = 3
        got.hp = level.npcList[1].hp

        local empty = LevelModel()
        empty:Parse('{"npcList": []}')
        got.emptyCount = #empty.npcList

        local except = ExceptEvent()
        except.exceptPath = {"(1,2,3)"}
        except:Parse()
        got.exceptZ = except.exceptPathV3[1].z

        local ok, err = pcall(ExtendFunction.ParseConfig, '{"npcList": [{"events": []}]}')
        got.ok = ok
        got.err = tostring(err)
    )~");
    auto got = state.Global<engine::lua::Table>("got");
    EXPECT_EQ(got.Get<std::string>("sn"), "L1");
    EXPECT_EQ(got.Get<int>("night"), 2);
    EXPECT_FLOAT_EQ(got.Get<float>("fovX"), 40);
    EXPECT_EQ(got.Get<int>("id"), 7);
    EXPECT_FLOAT_EQ(got.Get<float>("y"), 2);
    EXPECT_EQ(got.Get<int>("waypoints"), 2);
    EXPECT_EQ(got.Get<int>("eventType"), 4);
    // The event in the script has no subType, so this is the model's default and not a value read.
    EXPECT_EQ(got.Get<int>("subType"), -1);
    EXPECT_TRUE(got.Get<bool>("explosive"));
    EXPECT_TRUE(got.Get<bool>("noLanes"));
    // Written through `npc` and read back through level.npcList[1], so both must refer to one
    // record; a binding that handed out copies would fail here.
    EXPECT_EQ(got.Get<int>("hp"), 3);
    EXPECT_EQ(got.Get<int>("emptyCount"), 0);
    EXPECT_FLOAT_EQ(got.Get<float>("exceptZ"), 3);
    // pcall turns the C++ exception into false plus an error value, whose text still names the
    // place in the document.
    EXPECT_FALSE(got.Get<bool>("ok"));
    EXPECT_NE(got.Get<std::string>("err").find("npcList[0].totalMovePath"), std::string::npos) << got.Get<std::string>("err");
    engine::lua::ClearRegistrations();
}

}  // namespace
