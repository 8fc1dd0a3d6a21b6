// Scripts drive animators as the game's state players do: parameters by name and by hashed id,
// triggers, plays and the state information.
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "AnimFixture.h"
#include "engine/lua/LuaApi.h"
#include "engine/lua/Registrations.h"
#include "engine/lua/State.h"

using namespace engine;

namespace {

// Runs Lua chunks against an animator made in C++ and checks the outcome from both sides. Each
// test starts with a car controller in the scratch folder and a Lua state holding the registry
// from BuildRegistry. A chunk calls the bound methods, Frames lets the state machine act on them,
// and C++ reads the same animator back. The last test needs no script: it searches the generated
// API text.
class AnimLua : public vtest::AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        Write("car.controller", R"({"parameters": [{"name": "Stop", "type": "Trigger"}, {"name": "Run", "type": "Trigger"},
          {"name": "Type", "type": "Int"}, {"name": "Blend", "type": "Float"}, {"name": "Lit", "type": "Bool"}],
          "states": [{"name": "Stopped", "loop": true}, {"name": "Running", "loop": true, "length": 0.5}],
          "anyStateTransitions": [
            {"to": "Stopped", "canTransitionToSelf": false, "conditions": [{"parameter": "Stop", "mode": "If"}]},
            {"to": "Running", "canTransitionToSelf": false, "conditions": [{"parameter": "Run", "mode": "If"}]}]})");
        state = std::make_unique<lua::State>();
        state->Register(lua::BuildRegistry());
    }
    void TearDown() override {
        // The state goes first, while the engine behind the animator in its global `anim` is still
        // up.
        state.reset();
        AnimTest::TearDown();
    }
    std::unique_ptr<lua::State> state;
};

TEST_F(AnimLua, ScriptsSetParametersByNameAndIdAndReadTheState) {
    Animator* a = Animated("car.controller", "car");
    state->SetGlobal("anim", a);
    // Both resets come before SetTrigger, so Run is still set when the frames start. RUN stays a
    // global, and the id stands in for the name in each call that takes it.
    state->DoString(R"(
        RUN = Animator.StringToHash("Run")
        anim:ResetTrigger("Stop")
        anim:ResetTrigger(RUN)
        anim:SetTrigger(RUN)
        anim:SetInteger("Type", 3)
        anim:SetFloat(Animator.StringToHash("Blend"), 0.25)
        anim:SetBool("Lit", true)
        anim.speed = 0.5)");
    EXPECT_EQ(state->DoString("return Animator.StringToHash('Run')").As<int>(), Animator::StringToHash("Run"));
    Frames(60);
    EXPECT_EQ(State(a), "Running");
    EXPECT_FLOAT_EQ(a->speed, 0.5f);
    EXPECT_EQ(a->GetInteger("Type"), 3);
    EXPECT_FLOAT_EQ(a->GetFloat("Blend"), 0.25f);
    auto v = state->DoString(R"(
        local info = anim:GetCurrentAnimatorStateInfo(0)
        assert(info:IsName("Running") and not info:IsName("Stopped"))
        assert(anim:GetBool("Lit") and anim:GetInteger("Type") == 3 and not anim:IsInTransition(0))
        assert(anim:HasState(0, Animator.StringToHash("Stopped")))
        return info.normalizedTime)");
    // The loop does not wrap this value: a wrapped one would read near 0 here, not 1.
    EXPECT_NEAR(v.As<float>(), 1.0f, 1e-3f);  // 1 s at half speed of a 0.5 s loop
    // No frame runs in between, so Play and the start of the cross-fade must show at once.
    state->DoString(R"(
        anim:Play("Stopped")
        assert(anim:GetCurrentAnimatorStateInfo(0).name == "Stopped")
        anim:CrossFadeInFixedTime("Running", 0.2)
        assert(anim:IsInTransition(0) and anim:GetNextAnimatorStateInfo(0).name == "Running")
        anim.enabled = false)");
    EXPECT_FALSE(a->enabled());
    // A wrong name or type only warns, so an ignored call would show up here. The message is built
    // only on failure, when front() has an element.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(AnimLua, TheApiFileListsTheAnimationClasses) {
    std::ostringstream out;
    lua::WriteLuaApi(out);
    std::string api = out.str();
    // The dot marks a call without an object, the colon one that takes the animator as self.
    for (const char* s : {"---@class Animator", "---@class AnimatorStateInfo", "---@class AnimationClip",
                          "function Animator.StringToHash(name)", "function Animator:SetTrigger("})
        EXPECT_NE(api.find(s), std::string::npos) << s;
}

}  // namespace
