// The game's process-wide objects are reset together between two engines in one process
// (util/ProcessWide.h): every one starts afresh, and a script's handle to one taken before the
// reset raises the destroyed error after it instead of reaching the old object.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Modules.h"
#include "config/DataBase.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/lua/Error.h"
#include "engine/lua/Registrations.h"
#include "engine/lua/State.h"
#include "engine/render/GL.h"
#include "launch/GlobalVariable.h"
#include "launch/LaunchReport.h"
#include "npc/LevelReport.h"
#include "sdk/Event/EventMgr.h"
#include "support/EngineFixture.h"
#include "util/ProcessWide.h"

namespace {

namespace lua = engine::lua;
using Framework::Utilities::ProcessWide;

// Hands the GUI pass's event to the script, as a script's own OnGUI would see it.
struct GuiEventTaker : engine::Behaviour {
    lua::State* state = nullptr;
    void OnGUI() override {
        if (engine::Event::current()) state->SetGlobal("guiEvent", engine::Event::current());
    }
};

class ProcessWideReset : public vtest::EngineTest {
protected:
    void SetUp() override {
        ProcessWide::ResetAll();
        app::RegisterModules();  // before the engine, so that it gets the render pass
        EngineTest::SetUp();
        state.Register(lua::BuildRegistry());
    }
    void TearDown() override {
        EngineTest::TearDown();
        ProcessWide::ResetAll();
    }
    // The error a chunk raises ("" when it runs).
    std::string ErrorOf(const std::string& chunk) {
        try {
            state.DoString(chunk);
        } catch (const lua::Error& e) {
            return e.message();
        }
        return "";
    }
    lua::State state{"process-wide reset test"};
};

struct Handle {
    const char* take;  // how a script reaches the object
    const char* use;   // a use of the handle `h`
    const char* type;  // its class as scripts name it
    bool global = true;  // reached anew after the reset (the GUI event only inside a GUI pass)
};

const std::vector<Handle> kHandles = {
    {"Service.ASSET", "h:HasPatchLuaUpdate()", "AssetService"},
    {"Service.LOADER", "h:OnSceneLoadStart()", "LoadService"},
    {"Config.GUN", "h:GetGunConfig(1001)", "GunConfigAccessor"},
    {"DataBase.GUN", "h:CheckHadGun(1001)", "GunTable"},
    {"DataBase.ITEM", "h:GetCoinCount()", "ItemTable"},
    {"EventMgr.INSTANCE", "h:LogEvent('probe')", "EventMgr"},
    {"EventManager.INSTANCE", "h:LogLaunchPanel(true)", "EventManager"},
    {"EventManagerUtil.INSTANCE", "h:EventMgrLogEvent('probe', {})", "EventManagerUtil"},
    {"guiEvent", "return h.type", "Event", false},
};

TEST_F(ProcessWideReset, AHandleTakenBeforeTheResetIsADestroyedErrorAfterIt) {
    engine::GameObject::Create("gui")->AddComponent<GuiEventTaker>()->state = &state;
    Frames(1);  // the GUI pass hands its event over
    for (size_t i = 0; i < kHandles.size(); ++i) {
        const Handle& h = kHandles[i];
        state.DoString("handle" + std::to_string(i) + " = " + h.take);
        EXPECT_FALSE(state.DoString("return IsNull(handle" + std::to_string(i) + ")").As<bool>()) << h.take;
    }

    // The next engine of this process.
    engine_.reset();
    ProcessWide::ResetAll();
    engine_ = std::make_unique<engine::Engine>(Settings());

    for (size_t i = 0; i < kHandles.size(); ++i) {
        const Handle& h = kHandles[i];
        std::string name = "handle" + std::to_string(i);
        SCOPED_TRACE(h.take);
        EXPECT_TRUE(state.DoString("return IsNull(" + name + ")").As<bool>());
        EXPECT_EQ(state.DoString("return tostring(" + name + ")").As<std::string>(), std::string(h.type) + " (destroyed)");
        std::string use = "local h = " + name + " " + h.use;
        EXPECT_NE(ErrorOf(use).find("the " + std::string(h.type) + " has been destroyed"), std::string::npos)
            << ErrorOf(use);
    }
    // Reached anew, each is the live object of this engine's run.
    for (const Handle& h : kHandles) {
        if (!h.global) continue;
        EXPECT_TRUE(state.DoString(std::string("return not IsNull(") + h.take + ")").As<bool>()) << h.take;
        EXPECT_EQ(ErrorOf(std::string("local h = ") + h.take + " " + h.use), "") << h.take;
    }
}

// What scripts share rather than borrow (a level they parsed, its records) is theirs: a reset
// leaves it whole.
TEST_F(ProcessWideReset, RecordsAScriptSharesOutliveTheReset) {
    state.DoString(R"(level = ExtendFunction.ParseConfig([[{"levelName": "Roof", "npcList": [{"npcId": 7,
        "totalMovePath": [], "events": [], "pathComponentArr": []}]}]])
        npc = level.npcList[1])");
    engine_.reset();
    ProcessWide::ResetAll();
    engine_ = std::make_unique<engine::Engine>(Settings());
    EXPECT_EQ(state.DoString("return level.levelName .. ' ' .. npc.npcId").As<std::string>(), "Roof 7");
}

// Every object's state starts afresh.
TEST_F(ProcessWideReset, EveryObjectStartsAfresh) {
    LaunchReport::Current().Enter("Home");
    FPS::Scripts::Npc::LevelReport::Current().Begin("Level1");
    GlobalVariable::resultOperateState = 3;
    GlobalVariable::CityTimeType = 2;
    FPS::Scripts::Data::DataBase::SAVE_FLAG = 1;
    ZavSDK::Scripts::Event::Mgr::EventMgr::EVENT_MGR = nullptr;

    ProcessWide::ResetAll();

    EXPECT_TRUE(LaunchReport::Current().stages.empty());
    EXPECT_EQ(FPS::Scripts::Npc::LevelReport::Current().Summary(), "none");
    EXPECT_EQ(GlobalVariable::resultOperateState, 0);
    EXPECT_EQ(GlobalVariable::CityTimeType, 0);
    EXPECT_EQ(FPS::Scripts::Data::DataBase::SAVE_FLAG, 0);
    EXPECT_NE(ZavSDK::Scripts::Event::Mgr::EventMgr::EVENT_MGR, nullptr);  // the platform's again
}

}  // namespace
