// The animator's state machine: triggers and other conditions, any-state transitions, exit
// times (also several in one long frame), direct plays and cross-fades, speed, disabling; and
// the bone curves written in the animation slot.
#include <cmath>

#include <gtest/gtest.h>

#include "AnimFixture.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {

class AnimatorTest : public vtest::AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        // A person: idle and walk reached from any state on their triggers, walk variants by
        // an integer, and a run that leaves on its own exit time.
        Write("npc.controller", R"({
          "parameters": [
            {"name": "IdleTrigger", "type": "Trigger"}, {"name": "WalkTrigger", "type": "Trigger"},
            {"name": "WalkType", "type": "Int"}, {"name": "Speed", "type": "Float", "default": 0.5},
            {"name": "Scared", "type": "Bool"}],
          "defaultState": "Idle",
          "states": [
            {"name": "Idle", "length": 2, "loop": true},
            {"name": "Walk0", "length": 1, "loop": true},
            {"name": "Walk1", "length": 1, "loop": true},
            {"name": "Run", "length": 1, "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 1}]},
            {"name": "Cower", "length": 1, "loop": true, "transitions": [
              {"to": "Idle", "conditions": [{"parameter": "Scared", "mode": "IfNot"}]}]},
            {"name": "Sprint", "length": 1, "loop": true}],
          "anyStateTransitions": [
            {"to": "Idle", "conditions": [{"parameter": "IdleTrigger", "mode": "If"}]},
            {"to": "Walk0", "canTransitionToSelf": false, "conditions": [
              {"parameter": "WalkTrigger", "mode": "If"}, {"parameter": "WalkType", "mode": "Equals", "threshold": 0}]},
            {"to": "Walk1", "canTransitionToSelf": false, "conditions": [
              {"parameter": "WalkTrigger", "mode": "If"}, {"parameter": "WalkType", "mode": "Equals", "threshold": 1}]},
            {"to": "Cower", "canTransitionToSelf": false, "conditions": [{"parameter": "Scared", "mode": "If"}]},
            {"to": "Sprint", "canTransitionToSelf": false, "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 3}]}]
        })");
    }
};

TEST_F(AnimatorTest, ATriggerFiresOneTransitionAndIsUsedUpAndResetCancelsIt) {
    Animator* a = Animated("npc.controller");
    EXPECT_EQ(State(a), "Idle");
    a->SetInteger("WalkType", 1);
    a->SetTrigger("WalkTrigger");
    EXPECT_TRUE(a->GetBool("WalkTrigger"));
    Frames(1);
    EXPECT_EQ(State(a), "Walk1");
    EXPECT_FALSE(a->GetBool("WalkTrigger"));  // used up
    Frames(30);
    EXPECT_EQ(State(a), "Walk1");  // not entered again: played on since the first frame
    EXPECT_NEAR(Normalized(a), 31.0f / 60.0f, 1e-4f);

    // Reset before the animation slot: nothing happens.
    a->SetTrigger("IdleTrigger");
    a->ResetTrigger("IdleTrigger");
    Frames(1);
    EXPECT_EQ(State(a), "Walk1");

    // A trigger no transition can take (already walking, no transition to self) stays set.
    a->SetTrigger("WalkTrigger");
    Frames(3);
    EXPECT_EQ(State(a), "Walk1");
    EXPECT_TRUE(a->GetBool("WalkTrigger"));
    a->ResetTrigger(Animator::StringToHash("WalkTrigger"));

    // The hashed overloads reach the same parameters.
    a->SetInteger(Animator::StringToHash("WalkType"), 0);
    a->SetTrigger(Animator::StringToHash("WalkTrigger"));
    Frames(1);
    EXPECT_EQ(State(a), "Walk0");
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(AnimatorTest, ConditionsOnEveryParameterType) {
    struct Case {
        const char* what;
        void (*set)(Animator&);
        const char* expected;
    } cases[] = {
        {"float above its threshold", [](Animator& a) { a.SetFloat("Speed", 3.5f); }, "Sprint"},
        {"float at its threshold is not above", [](Animator& a) { a.SetFloat("Speed", 3.0f); }, "Idle"},
        {"bool true", [](Animator& a) { a.SetBool("Scared", true); }, "Cower"},
        {"int of another variant", [](Animator& a) { a.SetInteger("WalkType", 5); a.SetTrigger("WalkTrigger"); }, "Idle"},
        {"trigger with its int", [](Animator& a) { a.SetInteger("WalkType", 1); a.SetTrigger("WalkTrigger"); }, "Walk1"},
        {"trigger set as a bool", [](Animator& a) { a.SetInteger("WalkType", 1); a.SetBool("WalkTrigger", true); }, "Walk1"},
        {"trigger set and reset", [](Animator& a) { a.SetTrigger("WalkTrigger"); a.ResetTrigger("WalkTrigger"); }, "Idle"},
        {"bool after a trigger was set and reset",
         [](Animator& a) { a.SetTrigger("IdleTrigger"); a.ResetTrigger("IdleTrigger"); a.SetBool("Scared", true); }, "Cower"},
        {"float while a trigger no transition takes stays set",
         [](Animator& a) { a.SetInteger("WalkType", 5); a.SetTrigger("WalkTrigger"); a.SetFloat("Speed", 3.5f); }, "Sprint"},
    };
    for (const Case& c : cases) {
        Animator* a = Animated("npc.controller");
        c.set(*a);
        a->Update(0.1f);
        EXPECT_EQ(State(a), c.expected) << c.what;
        Object::DestroyImmediate(a->gameObject());
    }
    // IfNot: the cowering ends once the bool is cleared.
    Animator* a = Animated("npc.controller");
    a->SetBool("Scared", true);
    a->Update(0.1f);
    a->Update(0.1f);
    EXPECT_EQ(State(a), "Cower");
    a->SetBool("Scared", false);
    a->Update(0.1f);
    EXPECT_EQ(State(a), "Idle");
}

TEST_F(AnimatorTest, ExitTimesMoveOnAtTheirMomentAlsoSeveralInOneLongFrame) {
    Write("chain.controller", R"({
      "states": [
        {"name": "A", "length": 1, "transitions": [{"to": "B", "hasExitTime": true, "exitTime": 1}]},
        {"name": "B", "length": 2, "transitions": [{"to": "C", "hasExitTime": true, "exitTime": 0.5}]},
        {"name": "C", "length": 4, "loop": true, "transitions": [{"to": "A", "hasExitTime": true, "exitTime": 0.75}]}]
    })");
    Animator* a = Animated("chain.controller");
    a->Update(0.6f);
    EXPECT_EQ(State(a), "A");
    EXPECT_NEAR(Normalized(a), 0.6f, 1e-5f);
    a->Update(0.6f);  // A ends at 1.0 s; the 0.2 s left play in B
    EXPECT_EQ(State(a), "B");
    EXPECT_NEAR(Normalized(a), 0.1f, 1e-5f);

    // One frame of 3 s: the rest of B (0.8 s to its exit time), then 2.2 s of C.
    a->Update(3.0f);
    EXPECT_EQ(State(a), "C");
    EXPECT_NEAR(Normalized(a), 0.55f, 1e-5f);
    a->Update(0.84f);  // a looping state leaves when it passes 0.75 of a loop (0.8 s on)
    EXPECT_EQ(State(a), "A");
    EXPECT_NEAR(Normalized(a), 0.04f / 1.0f, 1e-4f);

    // A state that plays once and has no way out holds past its end.
    Write("once.controller", R"({"states": [{"name": "Die", "length": 1}]})");
    Animator* d = Animated("once.controller", "dying");
    d->Update(5);
    EXPECT_EQ(State(d), "Die");
    EXPECT_NEAR(Normalized(d), 5.0f, 1e-5f);
}

TEST_F(AnimatorTest, PlayJumpsAtOnceAndCrossFadesBlendOverTheirDuration) {
    Animator* a = Animated("npc.controller");
    a->Update(0.5f);
    a->Play("Walk0");
    EXPECT_EQ(State(a), "Walk0");
    EXPECT_FLOAT_EQ(Normalized(a), 0.0f);
    a->Update(0.25f);
    a->Play("Walk0");  // already playing: left where it is
    EXPECT_NEAR(Normalized(a), 0.25f, 1e-5f);
    a->Play("Walk0", 0, 0.5f);
    EXPECT_NEAR(Normalized(a), 0.5f, 1e-5f);
    a->Play(Animator::StringToHash("Base Layer.Idle"));
    EXPECT_EQ(State(a), "Idle");

    a->CrossFadeInFixedTime("Walk1", 0.5f);
    EXPECT_TRUE(a->IsInTransition(0));
    a->Update(0.25f);
    EXPECT_EQ(State(a), "Idle");  // the state being left, during the fade
    EXPECT_EQ(a->GetNextAnimatorStateInfo(0).name, "Walk1");
    a->Update(0.3f);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_EQ(State(a), "Walk1");
    EXPECT_NEAR(Normalized(a), 0.55f, 1e-5f);  // it played from the fade's start

    // CrossFade's duration is a fraction of the current state: 0.5 of Walk1's 1 s.
    a->CrossFade("Idle", 0.5f);
    a->Update(0.49f);
    EXPECT_TRUE(a->IsInTransition(0));
    a->Update(0.02f);
    EXPECT_EQ(State(a), "Idle");

    // Unknown states and layers warn and change nothing.
    a->Play("Swim");
    a->Play("Walk0", 3);
    EXPECT_EQ(State(a), "Idle");
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("no state 'Swim'"), std::string::npos) << warnings[0];
}

TEST_F(AnimatorTest, SpeedScalesTimeAndStateInfoReportsLengths) {
    Write("speeds.controller", R"({"states": [{"name": "Slow", "length": 2, "speed": 0.5, "loop": true}]})");
    Animator* a = Animated("speeds.controller");
    a->speed = 2;
    Frames(30);
    AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_NEAR(info.normalizedTime, 0.25f, 1e-4f);  // 0.5 s * 2 * 0.5 of a 2 s state
    EXPECT_FLOAT_EQ(info.length, 4.0f);               // 2 s at the state's half speed
    EXPECT_TRUE(info.loop);
    EXPECT_TRUE(info.IsName("Slow"));
    EXPECT_TRUE(info.IsName("Base Layer.Slow"));
    EXPECT_FALSE(info.IsName("Fast"));
    a->speed = 0;
    Frames(10);
    EXPECT_NEAR(Normalized(a), 0.25f, 1e-4f);
}

TEST_F(AnimatorTest, ADisabledAnimatorStandsStillAndStartsAfreshWhenEnabled) {
    Animator* a = Animated("npc.controller");
    a->SetTrigger("WalkTrigger");
    Frames(10);
    ASSERT_EQ(State(a), "Walk0");
    a->set_enabled(false);
    float before = Normalized(a);
    Frames(10);
    EXPECT_FLOAT_EQ(Normalized(a), before);
    a->set_enabled(true);
    EXPECT_EQ(State(a), "Idle");  // reset to the default state and values

    a->keepAnimatorStateOnDisable = true;
    a->SetTrigger("WalkTrigger");
    Frames(1);
    a->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);
    EXPECT_EQ(State(a), "Walk0");
}

TEST_F(AnimatorTest, ParametersOfAnotherTypeOrMissingWarnAndChangeNothing) {
    Animator* a = Animated("npc.controller");
    a->SetFloat("WalkType", 2.5f);
    a->SetInteger("Speed", 4);
    a->SetTrigger("Scared");
    a->SetBool("Nope", true);
    EXPECT_EQ(a->GetInteger("WalkType"), 0);
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.5f);  // the default
    EXPECT_FALSE(a->GetBool("Scared"));
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_NE(warnings[0].find("SetFloat: parameter 'WalkType' is of another type"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[3].find("parameter 'Nope' does not exist"), std::string::npos) << warnings[3];
    EXPECT_EQ(a->parameterCount(), 5);

    // Without a controller every call is harmless.
    auto* bare = GameObject::Create("bare")->AddComponent<Animator>();
    bare->SetTrigger("WalkTrigger");
    bare->Play("Idle");
    Frames(2);
    EXPECT_EQ(State(bare), "");
}

class BoneCurves : public vtest::AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        Write("aim.anim", R"({"length": 1, "loop": true, "curves": [
          {"path": "Hips/Spine", "property": "localEulerAngles", "keys": [{"time": 0, "value": [0, 30, 0]}]},
          {"path": "Hips", "property": "localPosition", "keys": [{"time": 0, "value": [0, 1, 0]}, {"time": 1, "value": [0, 3, 0]}]},
          {"path": "Missing/Bone", "property": "localScale", "keys": [{"time": 0, "value": [2, 2, 2]}]}]})");
        Write("aim.controller", R"({"states": [{"name": "Aim", "clip": "aim.anim"}]})");
    }
};

// Turns the spine a little further than the animation after every frame's animation, as the
// aiming of a person does.
class SpineAim : public Behaviour {
public:
    Transform* spine = nullptr;
    void LateUpdate() override { spine->Rotate(Vector3(10, 0, 0)); }
};

TEST_F(BoneCurves, CurvesAreWrittenEveryFrameSoARelativeTurnAfterAnimationNeverAccumulates) {
    Animator* a = Animated("aim.controller");
    GameObject* root = a->gameObject();
    auto* hips = GameObject::Create("Hips")->transform();
    hips->SetParent(root->transform(), false);
    auto* spine = GameObject::Create("Spine")->transform();
    spine->SetParent(hips, false);
    root->AddComponent<SpineAim>()->spine = spine;

    Frames(15);  // a quarter of the clip
    EXPECT_NEAR(hips->localPosition().y, 1.5f, 1e-4f);
    Quaternion expected = Quaternion::Euler(0, 30, 0) * Quaternion::Euler(10, 0, 0);
    EXPECT_LT(Quaternion::Angle(spine->localRotation(), expected), 0.01f);
    Frames(40);
    EXPECT_LT(Quaternion::Angle(spine->localRotation(), expected), 0.01f);

    // A disabled animator (a ragdoll) writes nothing: the turns now add up.
    a->set_enabled(false);
    Frames(3);
    EXPECT_NEAR(Quaternion::Angle(spine->localRotation(), expected), 30.0f, 0.05f);
}

// A bone's curves are written together, and of two curves for one property the later wins, as
// when each curve was written in its turn.
TEST_F(BoneCurves, ABonesCurvesApplyInTheirOrder) {
    Write("pose.anim", R"({"length": 1, "loop": true, "curves": [
      {"path": "Hips", "property": "localRotation", "keys": [{"time": 0, "value": [0, 0.7071068, 0, 0.7071068]}]},
      {"path": "Hips", "property": "localPosition", "keys": [{"time": 0, "value": [0, 1, 0]}, {"time": 1, "value": [0, 3, 0]}]},
      {"path": "Hips", "property": "localEulerAngles", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 60]}]},
      {"path": "Hips", "property": "localScale", "keys": [{"time": 0, "value": [2, 2, 2]}]}]})");
    Write("pose.controller", R"({"states": [{"name": "Pose", "clip": "pose.anim"}]})");
    Animator* a = Animated("pose.controller");
    auto* hips = GameObject::Create("Hips")->transform();
    hips->SetParent(a->transform(), false);
    Frames(30);  // half the clip
    EXPECT_NEAR(hips->localPosition().y, 2.0f, 1e-4f);
    EXPECT_LT(Quaternion::Angle(hips->localRotation(), Quaternion::Euler(0, 0, 30)), 0.01f);
    EXPECT_FLOAT_EQ(hips->localScale().x, 2.0f);
}

// A speed that is no number (a script's division by zero) leaves the playhead at no time: the
// curves then hold their first keys instead of reading past the last.
TEST_F(BoneCurves, APlayheadAtNoTimeHoldsTheFirstKeys) {
    Animator* a = Animated("aim.controller");
    auto* hips = GameObject::Create("Hips")->transform();
    hips->SetParent(a->transform(), false);
    Frames(15);
    a->speed = std::nanf("");
    Frames(2);
    EXPECT_FLOAT_EQ(hips->localPosition().y, 1.0f);
}

TEST_F(BoneCurves, ACrossFadeBlendsTheTwoPoses) {
    Write("low.anim", R"({"length": 1, "curves": [{"path": "", "property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}]}]})");
    Write("high.anim", R"({"length": 1, "curves": [
      {"path": "", "property": "localPosition", "keys": [{"time": 0, "value": [0, 10, 0]}]},
      {"path": "", "property": "localRotation", "keys": [{"time": 0, "value": [0, 0.7071068, 0, 0.7071068]}]}]})");
    Write("fade.controller", R"({"states": [{"name": "Low", "clip": "low.anim"}, {"name": "High", "clip": "high.anim"}]})");
    Animator* a = Animated("fade.controller");
    a->CrossFadeInFixedTime("High", 1.0f);
    a->Update(0.25f);
    EXPECT_NEAR(a->transform()->localPosition().y, 2.5f, 1e-4f);
    EXPECT_NEAR(a->transform()->localEulerAngles().y, 22.5f, 0.01f);
    a->Update(1.0f);
    EXPECT_NEAR(a->transform()->localPosition().y, 10.0f, 1e-4f);
    EXPECT_NEAR(a->transform()->localEulerAngles().y, 90.0f, 0.01f);
}

}  // namespace
