// The tween library seen from scripts: chained settings, Lua callbacks, sequences, curves,
// handles that outlive the manager's interest, and errors in callbacks.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include <sstream>

#include "engine/lua/Binder.h"
#include "engine/lua/LuaApi.h"
#include "engine/lua/Registrations.h"
#include "engine/lua/State.h"
#include "engine/tween/TweenModule.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiModule.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Drives the tween library through Lua: each test runs a script that builds tweens, plays frames
// from C++, then reads the results through further scripts or from the C++ objects. SetUp gives
// every test a fresh state with the engine, UI and tween bindings, and Run executes code in it and
// hands back its return value. Objects made in C++ reach the scripts as globals, and the scripts
// keep in globals whatever a later Run has to see.
class TweenLuaTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        state = std::make_unique<lua::State>();
        auto reg = std::make_shared<lua::Registry>();
        lua::RegisterEngineLua(*reg);
        RegisterUiLua(*reg);
        RegisterTweenLua(*reg);
        // The registry is filled by all three calls before the state takes it, so scripts see the
        // complete set of bindings.
        state->Register(reg);
    }
    void TearDown() override {
        // The state goes first, so that the tween handles and Lua callbacks it owns are released
        // while the engine still exists.
        state.reset();
        EngineTest::TearDown();
    }
    lua::Value Run(const std::string& code) { return state->DoString(code); }
    std::unique_ptr<lua::State> state;
};

TEST_F(TweenLuaTest, ScriptsChainAPathTweenAndHearItsWaypoints) {
    auto* walker = GameObject::Create("walker");
    state->SetGlobal("walker", walker->transform());
    // The names reached and walk are globals because the later Run calls read them, while points
    // is local and ends with this chunk. Every setter returns the tween, so walk holds the result
    // of the last call in the chain.
    Run(R"(
        reached = {}
        local points = { Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 0, 2) }
        walk = Tweens.Path(walker, points, 2, PathType.CatmullRom, 10)
            :SetLookAhead(0)
            :SetEase(Ease.Linear)
            :SetLoops(2, LoopType.Restart)
            :OnWaypointChange(function(i) reached[#reached + 1] = i end)
    )");
    Frames(8, 0.5f);
    // Eight frames of 0.5 s are 4 s, two passes of 2 s. Waypoint numbers reach Lua counted from 0
    // as in C++, although the table that collects them is indexed from 1.
    EXPECT_EQ(Run("return table.concat(reached, ',')").As<std::string>(), "0,1,2,0,1,2");
    EXPECT_EQ(walker->transform()->position(), Vector3(0, 0, 2));
    EXPECT_EQ(walker->transform()->forward(), Vector3(0, 0, 1));
    // The chained handle is a full share in the tween: it stays usable after the manager let
    // the finished tween go and the first handle was collected.
    state->Collect();
    EXPECT_FALSE(Run("return walk:IsActive()").As<bool>());
    EXPECT_TRUE(Run("return walk:IsComplete()").As<bool>());
    // The loop count is read as a property with a dot, while IsActive and IsComplete are methods
    // called with a colon.
    EXPECT_EQ(Run("return walk.completedLoops").As<int>(), 2);
}

TEST_F(TweenLuaTest, ValueTweensSequencesAndCurvesFromLua) {
    auto* panel = GameObject::Create("panel", true);
    auto* group = panel->AddComponent<CanvasGroup>();
    group->set_alpha(0);
    state->SetGlobal("group", group);
    Run(R"(
        count = 0
        events = {}
        Tweens.To(function() return count end, function(v) count = v end, 100, 1):SetEase(Ease.Linear)
        Tweens.Fade(group, 1, 1):SetEase(Ease.OutQuint)
        local s = Tweens.NewSequence()
        s:AppendInterval(0.5):AppendCallback(function() events[#events + 1] = 'half' end)
        s:InsertCallback(0.75, function() events[#events + 1] = 'three quarters' end)
        curve = AnimationCurve.EaseInOut(0, 0, 1, 1)
    )");
    // One second finishes the count, the fade and the sequence, whose last callback is at 0.75 s.
    // That is why KillAll finds nothing left to kill and returns 0.
    Frames(4, 0.25f);
    EXPECT_EQ(Run("return count").As<float>(), 100.0f);
    EXPECT_EQ(group->alpha(), 1.0f);
    EXPECT_EQ(Run("return table.concat(events, ',')").As<std::string>(), "half,three quarters");
    // The curve eases as 3t² - 2t³, which at 0.25 gives 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(Run("return curve:Evaluate(0.25)").As<float>(), 0.15625f);
    EXPECT_EQ(Run("return Tweens.KillAll()").As<int>(), 0);
}

TEST_F(TweenLuaTest, AnErrorInALuaCallbackEndsThatTweenAndIsLogged) {
    std::vector<std::string> errors;
    Log::AddMainThreadHook([&](const std::string& msg, const std::string&, LogType type) {
        // Both log types are collected, so the check for exactly one error would also notice the
        // same failure logged a second time under the other type.
        if (type == LogType::Exception || type == LogType::Error) errors.push_back(msg);
    });
    Run(R"(
        x = 0
        broken = Tweens.To(function() return x end, function(v) x = v end, 1, 1)
            :OnUpdate(function() error('no such widget') end)
    )");
    // The first frame raises the error. The second shows that the ended tween does not call its
    // callback again.
    Frames(2, 0.25f);
    EXPECT_FALSE(Run("return broken:IsActive()").As<bool>());
    ASSERT_EQ(errors.size(), 1u);
    // Lua puts the position of the error in front of the message, so the text is searched for and
    // not compared whole.
    EXPECT_NE(errors[0].find("no such widget"), std::string::npos) << errors[0];
}

TEST_F(TweenLuaTest, BadArgumentsBecomeLuaErrors) {
    auto* walker = GameObject::Create("walker");
    state->SetGlobal("walker", walker->transform());
    try {
        Run("Tweens.Path(walker, {}, 1)");
        // Reached only if Run returns normally. The try block is used in place of EXPECT_THROW
        // because the message itself is checked.
        ADD_FAILURE() << "no error";
    } catch (const lua::Error& e) {
        EXPECT_NE(e.message().find("at least one waypoint"), std::string::npos) << e.message();
    }
    // A count of -1 means endless and is allowed; lower ones are refused, and the C++ exception
    // arrives here as a Lua error.
    EXPECT_THROW(Run("Tweens.To(function() return 0 end, function(v) end, 1, 1):SetLoops(-5)"), lua::Error);
}

TEST_F(TweenLuaTest, TheApiDescriptionNamesTheTweenClasses) {
    // The description is written from the registry alone, so this test fills its own and runs no
    // script.
    auto reg = std::make_shared<lua::Registry>();
    lua::RegisterEngineLua(*reg);
    RegisterUiLua(*reg);
    RegisterTweenLua(*reg);
    std::ostringstream out;
    lua::WriteLuaApi(*reg, out);
    for (const char* name : {"PathTween", "OnWaypointChange", "AnimationCurve", "BezierSpline", "CanvasGroup",
                             "InOutBounce"})
        EXPECT_NE(out.str().find(name), std::string::npos) << name;
}

}  // namespace
