// The shooting scene's level script (Lua/Level/LevelPlay) on the shipped templates: shots through
// the hit zones and what they do (hit points, falls, blasts), the ways a level is won and lost,
// reactions on the timer service, and traffic cars taken back from the NPC pool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/AddressableUtils.h"
#include "assets/AssetsModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/lua/Registrations.h"
#include "engine/lua/Server.h"
#include "npc/LevelReport.h"
#include "npc/NpcSystem.h"
#include "NpcModules.h"
#include "support/EngineFixture.h"

namespace {

namespace lua = engine::lua;
using FPS::Scripts::Npc::LevelReport;
using FPS::Scripts::Npc::NpcSystem;

// One level of the format: `npcs` and `rest` are spliced in as they are.
std::string Level(const std::string& npcs, const std::string& rest = "") {
    return R"~({"levelSN": "T", "gameTime": 30, "npcList": [)~" + npcs + "]" + rest + "}";
}

// A person standing at x, z with the given extra keys.
std::string Person(int id, int x, int z, const std::string& extra = "") {
    return R"~({"npcId": )~" + std::to_string(id) + R"~(, "resPath": "Targets/SAMcharacter/npc_person", "type": 0, )~" +
           R"~("position": "()~" + std::to_string(x) + ",0," + std::to_string(z) +
           R"~()", "eulerAngles": "(0,180,0)", "scale": "(1,1,1)", "totalMovePath": [], "events": [],)~" +
           R"~( "pathComponentArr": [])~" + extra + "}";
}

class LevelPlayTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        npc_test::RegisterNpcModules();
        RegisterAssetsModule();
        EngineTest::SetUp();
        LevelReport::Reset();
        hook_ = engine::Log::AddMainThreadHook([this](const std::string& msg, const std::string&, engine::LogType type) {
            lines.push_back(msg);
            if (type == engine::LogType::Error || type == engine::LogType::Exception) errors.push_back(msg);
        });
        engine::GameObject::Create("NpcSystem")->AddComponent<NpcSystem>();
        server = std::make_unique<lua::Server>(lua::BuildRegistry());
        server->Start({}, {});
        for (int i = 0; i < 200 && !server->ready(); ++i) Frames(1);
        ASSERT_TRUE(server->ready());
        Lua().DoString(R"(
            LevelPlay = require("Lua/Level/LevelPlay")
            State = NpcBase.NpcState
            camera = GameObject("Eye"):AddComponent("Camera")
            camera.transform.position = Vector3(0, 1.6, 0)
            -- A level from its JSON text, generated.
            function Play(json, limit)
                play = LevelPlay.new("T", ExtendFunction.ParseConfig(json), limit or 30, camera)
                play:generate()
                return play
            end
            -- The player fires at `point` and the bullet arrives at once.
            function ShootAt(point)
                camera.transform:LookAt(point)
                local shot = play:fire(camera:ViewportPointToRay(Vector3(0.5, 0.5, 0)))
                play:land(shot)
                return shot
            end
            function Advance(seconds)
                play:update(seconds)
            end)");
    }
    void TearDown() override {
        server.reset();
        engine::Log::RemoveHook(hook_);
        EngineTest::TearDown();
        AddressableUtils::ResetForNewProcess();
        LevelReport::Reset();
    }
    lua::State& Lua() { return server->state(); }
    // Makes the level of `json` with a time limit.
    void Start(const std::string& json, float limit = 30) {
        Lua().SetGlobal("levelJson", json);
        Lua().SetGlobal("levelLimit", limit);
        Lua().DoString("Play(levelJson, levelLimit)");
    }
    // Frames of the engine with the level's clock stepped along.
    void Play(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Frames(1);
            Lua().DoString("Advance(1 / 60)");
        }
    }
    bool Logged(const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<lua::Server> server;
    std::vector<std::string> lines, errors;

private:
    int hook_ = 0;
};

// A body hit costs 100 hit points and the NPC reacts; a head hit brings it down as a ragdoll;
// the level is won when its targets are down.
TEST_F(LevelPlayTest, BodyHitsCostHitPointsAndAHeadShotBringsATargetDown) {
    Start(Level(Person(1, 0, 20, R"~(, "locate": 0, "hp": 150)~")));
    Lua().DoString(R"(
        target = play.npcs[1]
        ShootAt(target:aimPoint(false))
        got = {hp = target.hp, downAfterBody = target.down}
        ShootAt(target:aimPoint(true))
        got.down = target.down
        got.state = target.npc:GetCurState()
        got.ragdoll = not target.npc.animator.enabled
        Advance(0.01)
        got.result = play.result)");
    auto got = Lua().Global<lua::Table>("got");
    EXPECT_EQ(got.Get<int>("hp"), 50);
    EXPECT_FALSE(got.Get<bool>("downAfterBody"));
    EXPECT_TRUE(got.Get<bool>("down"));
    EXPECT_EQ(got.Get<int>("state"), 4);  // FALLDOWN
    EXPECT_TRUE(got.Get<bool>("ragdoll"));
    EXPECT_EQ(got.Get<std::string>("result"), "won");
    EXPECT_TRUE(Logged("FpsScene: shot 1 hits NPC 1"));
    EXPECT_TRUE(Logged("FpsScene: NPC 1 is hit, 50 hit points left"));
    EXPECT_TRUE(Logged("FpsScene: shot 2 hits NPC 1 in the head"));
    EXPECT_EQ(LevelReport::Current().Summary(), "(no level) won (2 shots, 2 hits, 1 kill)");
    EXPECT_TRUE(errors.empty()) << errors[0];
}

// How a level is lost: its time, a passer-by brought down, a target that gets away.
TEST_F(LevelPlayTest, ALevelIsLostByTimePasserByOrEscape) {
    struct Case {
        const char* name;
        std::string level;
        const char* act;  // Lua, then the level plays on for 6 s
        const char* result;
    } cases[] = {
        {"time", Level(Person(1, 0, 20, R"~(, "locate": 0)~")), "", "lost: time is up"},
        {"a passer-by", Level(Person(1, 0, 20, R"~(, "locate": 0)~") + "," + Person(2, 4, 20, R"~(, "locate": 1)~")),
         "ShootAt(play.npcs[2]:aimPoint(true))", "lost: passer-by 2 was killed"},
        {"a target's time", Level(Person(1, 0, 20, R"~(, "locate": 0, "gameOverTime": 2)~")), "", "lost: target 1 got away"},
        {"an escape",
         Level(Person(1, 0, 20,
                      R"~(, "locate": 0, "exceptEvents": [{"eventType": 8, "subType": 0, "startTime": 0, "endTime": 5,)~"
                      R"~( "movePath": ["(0,0,20)", "(0,0,23)"]}])~") +
               "," + Person(2, 6, 20, R"~(, "locate": 1, "dieover": false)~")),
         "ShootAt(play.npcs[2]:aimPoint(false))", "lost: target 1 got away"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.level, 5);
        Lua().DoString(c.act);
        Play(6);
        EXPECT_EQ(Lua().DoString("return play.result or ''").As<std::string>(), c.result);
        EXPECT_TRUE(errors.empty()) << errors[0];
        Lua().DoString("for _, who in ipairs(play.order) do Object.DestroyImmediate(who.npc.gameObject) end");
    }
    EXPECT_TRUE(Logged("FpsScene: NPC 1 will react in 1 s"));
    EXPECT_TRUE(Logged("FpsScene: NPC 1 reacts"));
}

// An explosive set off by a shot brings down everyone within its radius; a vehicle with no hit
// points left blows up and its blast reaches those near it.
TEST_F(LevelPlayTest, ExplosivesAndVehiclesBlowUpAndTheirBlastBringsNpcsDown) {
    std::string car = R"~({"npcId": 9, "resPath": "Targets/npc_car", "type": 1, "hp": 100, "position": "(-10,0,30)",)~"
                      R"~( "eulerAngles": "(0,90,0)", "scale": "(1,1,1)", "totalMovePath": [], "events": [],)~"
                      R"~( "pathComponentArr": []})~";
    Start(Level(Person(1, 20, 60, R"~(, "locate": 0)~") + "," + Person(2, 3, 40, R"~(, "dieover": false, "locate": 1)~") +
                    "," + Person(3, -8, 30, R"~(, "dieover": false, "locate": 1)~") + "," + car,
                R"~(, "itemList": [{"itemId": 5, "resPath": "Assets/FPS/Res/Props/fuel_truck.prefab", "type": 1,)~"
                R"~( "position": "(0,0,40)", "eulerAngles": "(0,90,0)", "scale": "(1,1,1)", "radius": 8},)~"
                R"~( {"itemId": 6, "resPath": "Assets/FPS/Res/Props/bench.prefab", "type": 0,)~"
                R"~( "position": "(20,0,5)", "eulerAngles": "(0,0,0)", "scale": "(1,1,1)"}])~"));
    Lua().DoString(R"(
        local truck = play.items[1]
        got = {}
        local shot = ShootAt(truck.object.transform.position + Vector3(0, 1, 0))
        got.hitItem = shot.item == truck
        got.truckState = truck.explosive:GetCurState()
        got.nearDown = play.npcs[2].down
        got.farUp = not play.npcs[1].down
        local car = play.npcs[9]
        ShootAt(car.npc.transform.position + Vector3(0, 1, 0))
        got.carState = car.npc:GetCurState()
        got.besideCarDown = play.npcs[3].down
        got.benchMarked = play.items[2].object:GetComponent("ItemBase").Id == 6)");
    auto got = Lua().Global<lua::Table>("got");
    EXPECT_TRUE(got.Get<bool>("hitItem"));
    EXPECT_EQ(got.Get<int>("truckState"), 6);  // BOMB
    EXPECT_TRUE(got.Get<bool>("nearDown"));
    EXPECT_TRUE(got.Get<bool>("farUp"));
    EXPECT_EQ(got.Get<int>("carState"), 6);
    EXPECT_TRUE(got.Get<bool>("besideCarDown"));
    EXPECT_TRUE(got.Get<bool>("benchMarked"));
    EXPECT_TRUE(Logged("FpsScene: item 5 explodes"));
    EXPECT_TRUE(Logged("FpsScene: NPC 9 blows up"));
    EXPECT_TRUE(errors.empty()) << errors[0];
}

// A lane's cars drive it once and are parked at its end; the next car of the lane is the parked
// one taken again.
TEST_F(LevelPlayTest, TrafficCarsAreParkedAtTheirLanesEndAndTakenAgain) {
    Start(Level("", R"~(, "trafficFlowOpen": true, "trafficFlow": [{"resPath": "Targets/npc_car", "color": "#FFFFFFFF",)~"
                    R"~( "carPosition": "(0,0,50)", "carEulerAngles": "(0,90,0)", "carScale": "(1,1,1)",)~"
                    R"~( "tfPosition": "(0,0,50)", "tfEulerAngles": "(0,0,0)", "tfScale": "(1,1,1)",)~"
                    R"~( "points": ["(0,0,50)", "(40,0,50)"]}])~"),
          60);
    Lua().DoString("Advance(0.01) firstCar = play.order[1].npc.gameObject");
    Play(6);  // 40 units at 8 a second: parked after 5 s
    EXPECT_EQ(Lua().DoString("return NpcSystem.Instance:ParkedCount('Targets/npc_car')").As<int>(), 1);
    Play(1.5);  // the lane's second car, 7 s after the first
    EXPECT_EQ(Lua().DoString("return NpcSystem.Instance:ParkedCount('Targets/npc_car')").As<int>(), 0);
    // The first car left the level; the one on the lane now is its object with the next id.
    EXPECT_TRUE(Lua().DoString("return #play.order == 1 and play.order[1].npc.gameObject == firstCar and "
                               "play.order[1].id == 9102 and play.npcs[9101] == nil").As<bool>());
    EXPECT_TRUE(errors.empty()) << errors[0];
}

// With every id of the timer service taken elsewhere, a reaction the service refuses comes at
// once instead of never; nothing else breaks.
TEST_F(LevelPlayTest, AReactionTheTimerServiceRefusesComesAtOnce) {
    Start(Level(Person(1, 0, 20, R"~(, "locate": 0)~") + "," +
                Person(2, 4, 20, R"~(, "locate": 1, "dieover": false, "exceptEvents": [{"eventType": 7, "subType": 1,)~"
                                 R"~( "startTime": 0, "endTime": 3}])~")));
    Lua().DoString(R"(
        for _ = 1, 30 do TimerHelper.Instance:AddOneTimeCallTimer(60, function() end) end
        ShootAt(Vector3(0, 1, 60))  -- a miss that everyone hears
        got = {reacted = play.npcs[2].reacted, state = play.npcs[2].npc:GetCurState(), timers = play.timers})");
    auto got = Lua().Global<lua::Table>("got");
    EXPECT_TRUE(got.Get<bool>("reacted"));
    EXPECT_EQ(got.Get<int>("state"), 7);  // SCARED
    EXPECT_EQ(got.Get<int>("timers"), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("ExceptRespTimer"), std::string::npos) << errors[0];
}

// The levels that ship play without a script error: 30 s of their timelines (walks, shooting
// events, traffic), then every target shot in the head from the level's vantage point.
TEST_F(LevelPlayTest, TheShippedLevelsPlayAndAreWonByHeadShots) {
    for (const char* level : {"Level1", "Level2", "Level3"}) {
        SCOPED_TRACE(level);
        Lua().SetGlobal("levelName", std::string(level));
        Lua().DoString(R"(
            local model = ExtendFunction.ReadConfig(levelName)
            camera.transform.position = model.playerPosition
            play = LevelPlay.new(levelName, model, model.gameTime, camera)
            play:generate())");
        Play(30);
        Lua().DoString(R"(
            for _, target in ipairs(play:targetsUp()) do
                ShootAt(target:aimPoint(true))
            end
            Advance(0.01))");
        EXPECT_EQ(Lua().DoString("return play.result or 'still playing'").As<std::string>(), "won");
        EXPECT_TRUE(errors.empty()) << errors[0];
        Lua().DoString("for _, who in ipairs(play.order) do Object.DestroyImmediate(who.npc.gameObject) end");
    }
    EXPECT_TRUE(Logged("FpsScene: NPC 10 fires at "));
}

// Levels that name what does not exist fail naming the level, the place and the key.
TEST_F(LevelPlayTest, GenerationFailuresNameTheLevelThePlaceAndTheKey) {
    auto failure = [&](const std::string& json) {
        Lua().SetGlobal("levelJson", json);
        return Lua().DoString("local ok, err = pcall(Play, levelJson); return ok and '' or tostring(err)").As<std::string>();
    };
    EXPECT_NE(failure(Level(Person(1, 0, 0) + "," + R"~({"npcId": 2, "resPath": "Targets/none", "totalMovePath": [],)~"
                                                      R"~( "events": [], "pathComponentArr": []})~"))
                  .find("level T: npcList[1].resPath: "),
              std::string::npos);
    EXPECT_NE(failure(Level(Person(1, 0, 0) + "," + Person(1, 2, 0))).find("level T: npcList[1].npcId: the id 1 is used twice"),
              std::string::npos);
    EXPECT_NE(failure(Level("", R"~(, "itemList": [{"itemId": 1, "resPath": "Assets/FPS/Res/Props/none.prefab"}])~"))
                  .find("level T: itemList[0].resPath: "),
              std::string::npos);
}

}  // namespace
