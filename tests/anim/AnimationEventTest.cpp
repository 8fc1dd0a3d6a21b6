// Animation events: a clip's calls reach the named method on the object's behaviours, C++ and
// Lua-backed, once for every pass of the playhead, also when one long frame passes many.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnimFixture.h"
#include "engine/lua/Registrations.h"
#include "engine/lua/State.h"

using namespace engine;

namespace {

// A gun's receiver: counts the events it is called with, in order.
class Receiver : public Behaviour {
public:
    std::vector<std::string> calls;
    void Awake() override {
        for (const char* m : {"FireStart", "FireFinished", "Step"})
            RegisterMessage(m, [this, m](const std::string& arg) { calls.push_back(arg.empty() ? m : std::string(m) + ":" + arg); });
    }
};

// A behaviour whose methods live in a Lua table, as the game's Lua-backed behaviours do.
class ScriptedBehaviour : public Behaviour {
public:
    lua::Table self;

protected:
    bool HandleUnregisteredMessage(const std::string& method, const std::string& arg) override {
        auto fn = self.TryGet<lua::Function>(method);
        if (!fn) return false;
        fn->Call(self, arg);
        return true;
    }
};

class AnimationEvents : public vtest::AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        Write("walk.anim", R"({"length": 1, "loop": true, "events": [
          {"time": 0.5, "functionName": "Step", "stringParameter": "left"},
          {"time": 0, "functionName": "Step", "stringParameter": "right"}]})");
        Write("fire.anim", R"({"length": 0.5, "events": [
          {"time": 0, "functionName": "FireStart"}, {"time": 0.5, "functionName": "FireFinished"}]})");
        Write("gun.controller", R"({
          "parameters": [{"name": "Fire", "type": "Trigger"}],
          "states": [
            {"name": "Walk", "clip": "walk.anim"},
            {"name": "Fire", "clip": "fire.anim", "transitions": [{"to": "Walk", "hasExitTime": true, "exitTime": 1}]}],
          "anyStateTransitions": [{"to": "Fire", "conditions": [{"parameter": "Fire", "mode": "If"}]}]})");
    }
};

TEST_F(AnimationEvents, EachPassFiresOnceWhateverTheFrameLength) {
    Animator* a = Animated("gun.controller");
    auto* r = a->gameObject()->AddComponent<Receiver>();
    a->Update(0.25f);  // the state begins: its event at 0 fires
    EXPECT_EQ(r->calls, (std::vector<std::string>{"Step:right"}));
    a->Update(0.25f);  // up to 0.5: not yet
    a->Update(0.0f);
    EXPECT_EQ(r->calls.size(), 1u);
    a->Update(0.01f);  // over 0.5
    EXPECT_EQ(r->calls.back(), "Step:left");
    r->calls.clear();
    // 2.5 loops in one frame, from 0.51 to 3.01: right at 1, 2, 3 and left at 1.5, 2.5.
    a->Update(2.5f);
    EXPECT_EQ(r->calls, (std::vector<std::string>{"Step:right", "Step:left", "Step:right", "Step:left", "Step:right"}));

    // The shot: a clip played once, its end event fires once when the end is reached, then the
    // exit time returns to walking, all within one long frame.
    r->calls.clear();
    a->SetTrigger("Fire");
    a->Update(0.75f);  // 0.5 s of Fire, then 0.25 s of Walk from its start
    EXPECT_EQ(r->calls, (std::vector<std::string>{"FireStart", "FireFinished", "Step:right"}));
    EXPECT_EQ(State(a), "Walk");
}

TEST_F(AnimationEvents, EventsArriveInTheAnimationSlotAndWithoutAReceiverOnlyWarn) {
    Animator* a = Animated("gun.controller");
    Frames(40);  // no receiver for "Step"
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings[0], "AnimationEvent 'Step' on animation 'walk' of 'npc' has no receiver");
    auto* r = a->gameObject()->AddComponent<Receiver>();
    warnings.clear();
    Frames(60);
    EXPECT_EQ(r->calls, (std::vector<std::string>{"Step:right", "Step:left"}));
    EXPECT_TRUE(warnings.empty());
    // A handler that destroys the object ends the frame's events without harm.
    r->RegisterMessage("Step", [r](const std::string&) { Object::DestroyImmediate(r->gameObject()); });
    Frames(60);
    EXPECT_TRUE(errors.empty());
}

TEST_F(AnimationEvents, ALuaBackedBehaviourReceivesTheEventsItsTableDefines) {
    lua::State state;
    auto reg = std::make_shared<lua::Registry>();
    lua::RegisterEngineLua(*reg);
    state.Register(reg);
    state.DoString(R"(
        gun = { fired = 0, finished = 0 }
        function gun:FireStart(arg) self.fired = self.fired + 1 end
        function gun:FireFinished(arg) self.finished = self.finished + 1 end)");
    Animator* a = Animated("gun.controller");
    auto* scripted = a->gameObject()->AddComponent<ScriptedBehaviour>();
    scripted->self = state.Global<lua::Table>("gun");
    auto* r = a->gameObject()->AddComponent<Receiver>();  // both get the events they answer
    a->Update(0.0f);
    a->SetTrigger("Fire");
    for (int i = 0; i < 3; ++i) a->Update(0.2f);
    EXPECT_EQ(scripted->self.Get<int>("fired"), 1);
    EXPECT_EQ(scripted->self.Get<int>("finished"), 1);
    EXPECT_EQ(r->calls, (std::vector<std::string>{"FireStart", "FireFinished", "Step:right"}));
    scripted->self = lua::Table();  // let go before the state closes
}

}  // namespace
