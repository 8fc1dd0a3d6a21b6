// Controllers and clips in content: loaded from scenes, cloned and inspected through the
// animator's one field list; every broken file is an error naming the file and the value.
#include <string>

#include <gtest/gtest.h>

#include "AnimFixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentError.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"

using namespace engine;

namespace {

class AnimContent : public vtest::AnimTest {
protected:
    // Returns the error text, or "(loaded)" when nothing was thrown. That word matches none of the
    // expected messages, so a broken file that is accepted fails with a readable reason. Other
    // exception types are not caught and fail the test by themselves.
    std::string LoadError(const std::string& file) {
        try {
            AssetDatabase::Instance().Load(file, "Object");
        } catch (const ContentError& e) {
            return e.what();
        }
        return "(loaded)";
    }
};

TEST_F(AnimContent, ScenesGiveAnimatorsTheirControllerAndClonesKeepIt) {
    Write("anims/idle.anim", R"({"length": 2, "loop": true, "frameRate": 30,
      "events": [{"time": 1, "functionName": "Blink", "stringParameter": "eyes", "intParameter": 2}]})");
    // The two states get their length in different ways: Idle takes 2 seconds and looping from its
    // clip, while Run has no clip and states its own length of 0.5.
    Write("anims/npc.controller", R"({"parameters": [{"name": "Run", "type": "Trigger"}],
      "states": [{"name": "Idle", "clip": "anims/idle.anim", "tag": "calm"}, {"name": "Run", "length": 0.5, "speed": 2}],
      "anyStateTransitions": [{"to": "Run", "conditions": [{"parameter": "Run", "mode": "If"}], "duration": 0.1}]})");
    Write("scenes/street.json", R"({"objects": [{"name": "walker", "components": [
      {"type": "Animator", "fields": {"runtimeAnimatorController": "anims/npc.controller", "speed": 1.5}}]}]})");
    // The scene is given by bare name: "street" stands for scenes/street.json under the scratch
    // folder.
    auto scene = SceneLoader::LoadScene(Scratch(), "street");
    auto* a = scene->GetRootGameObjects()[0]->GetComponent<Animator>();
    ASSERT_NE(a->runtimeAnimatorController(), nullptr);
    EXPECT_FLOAT_EQ(a->speed, 1.5f);
    // No Update has run yet, so the animator must already report its starting state. The
    // controller names no defaultState, and the first state listed, Idle, is used.
    AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.name, "Idle");
    EXPECT_FLOAT_EQ(info.length, 2.0f);
    EXPECT_TRUE(info.loop);  // from the clip
    EXPECT_TRUE(info.IsTag("calm"));
    auto clips = a->runtimeAnimatorController()->animationClips();
    // Two states but one clip, since Run has none.
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_FLOAT_EQ(clips[0]->frameRate, 30.0f);
    EXPECT_EQ(clips[0]->events()[0].intParameter, 2);

    Json fields = InspectComponent(*a);
    // The controller is shown as the path it was loaded from, the same form the scene file uses
    // for this field.
    EXPECT_EQ(fields["runtimeAnimatorController"], "anims/npc.controller");
    // 1.5 has an exact binary form, so comparing the float field with a double literal holds
    // without a tolerance.
    EXPECT_EQ(fields["speed"], 1.5);

    // A clone shares the controller and starts in its default state.
    a->SetTrigger("Run");
    // Moves the original into Run before it is copied. If both were still in Idle, the check on
    // the clone could not tell a fresh start from a copied state.
    a->Update(0.2f);
    ASSERT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Run");
    GameObject* copy = Instantiate(a->gameObject());
    auto* ca = copy->GetComponent<Animator>();
    // Pointer equality is intended: the clone must refer to the same controller object, not to an
    // equal one. The speed is copied as a field, while the current state is not carried over.
    EXPECT_EQ(ca->runtimeAnimatorController(), a->runtimeAnimatorController());
    EXPECT_FLOAT_EQ(ca->speed, 1.5f);
    EXPECT_EQ(ca->GetCurrentAnimatorStateInfo(0).name, "Idle");
}

TEST_F(AnimContent, BrokenControllersAndClipsNameTheFileAndTheValue) {
    // A sound clip for the k.controller case, where the state names this clip and also gives a
    // length of 3. The clip's own length is 1, so the two would disagree.
    Write("ok.anim", R"({"length": 1})");
    // Each row holds one broken file and a part of the error it must give. The messages lead from
    // the file down to the value with indexes counted from 0: "states[0] 'Idle' transitions[0]
    // 'to'" is the target of the first transition of the first state. In d.anim the key times go
    // from 0.5 back to 0.2, and in a.anim an event at 2 lies past a clip length of 1.
    struct Case {
        const char* file;
        const char* content;
        const char* message;  // a part of the error
    } cases[] = {
        {"a.controller", R"({"states": [{"name": "Idle", "transitions": [{"to": "Wlak", "hasExitTime": true}]}]})",
         "a.controller: states[0] 'Idle' transitions[0] 'to': no state named 'Wlak'"},
        {"b.controller", R"({"states": [{"name": "Idle"}], "anyStateTransitions": [{"to": "Idle", "conditions": [{"parameter": "Go", "mode": "If"}]}]})",
         "b.controller: anyStateTransitions[0] conditions[0] 'parameter': no parameter named 'Go'"},
        {"c.controller", R"({"parameters": [{"name": "Speed", "type": "Float"}], "states": [{"name": "Idle", "transitions": [
           {"to": "Idle", "conditions": [{"parameter": "Speed", "mode": "If"}]}]}]})",
         "c.controller: states[0] 'Idle' transitions[0] conditions[0] 'mode': 'If' cannot test the Float parameter 'Speed'"},
        {"d.controller", R"({"parameters": [{"name": "Dead", "type": "Bool"}], "states": [{"name": "Idle", "transitions": [
           {"to": "Idle", "conditions": [{"parameter": "Dead", "mode": "Greater", "threshold": 1}]}]}]})",
         "'Greater' cannot test the Bool parameter 'Dead'"},
        {"e.controller", R"({"parameters": [{"name": "Type", "type": "Int", "default": 1.5}], "states": [{"name": "Idle"}]})",
         "e.controller: parameters[0] 'default': an Int parameter's default must be a whole number, got 1.5"},
        {"f.controller", R"({"parameters": [{"name": "X", "type": "Vector"}], "states": [{"name": "Idle"}]})",
         "parameters[0]: 'type' 'Vector' is not Float, Int, Bool or Trigger"},
        {"g.controller", R"({"states": [{"name": "Idle"}, {"name": "Idle"}]})", "states[1] 'Idle': a second state named 'Idle'"},
        {"h.controller", R"({"states": [{"name": "Idle", "transitions": [{"to": "Idle"}]}]})",
         "a transition needs conditions or an exit time"},
        {"i.controller", R"({"states": [{"name": "Idle", "clip": "missing.anim"}]})", "i.controller: states[0] 'Idle' 'clip'"},
        {"j.controller", R"({"states": [], "speed": 1})", "j.controller: unknown key 'speed'"},
        {"k.controller", R"({"states": [{"name": "Idle", "clip": "ok.anim", "length": 3}]})", "takes the clip's length"},
        {"l.controller", R"({"states": [{"name": "Idle"}], "defaultState": "Run"})", "'defaultState': no state named 'Run'"},
        {"m.controller", R"({"states": [{"name": "Idle", "speed": "fast"}]})", "states[0] 'Idle' 'speed': expected a number"},
        {"n.controller", "{\"states\": [", "n.controller: not valid JSON at line 1"},
        {"a.anim", R"({"length": 1, "events": [{"time": 2, "functionName": "Late"}]})",
         "a.anim: events[0]: 'time' 2.000000 lies outside the clip"},
        {"b.anim", R"({"length": 1, "curves": [{"path": "Hips", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}]}]})",
         "b.anim: curves[0]: 'property' 'position' is not"},
        {"c.anim", R"({"length": 1, "curves": [{"property": "localRotation", "keys": [{"time": 0, "value": [0, 0, 0]}]}]})",
         "c.anim: curves[0] keys[0]: 'value' needs 4 numbers for localRotation, got 3"},
        {"d.anim", R"({"length": 1, "curves": [{"property": "localScale", "keys": [{"time": 0.5, "value": [1, 1, 1]}, {"time": 0.2, "value": [1, 1, 1]}]}]})",
         "keys must be in rising time order"},
        {"e.anim", R"({"length": 0})", "e.anim: 'length': must be above 0"},
        {"f.anim", R"({"length": 1, "events": [{"time": 0}]})", "f.anim: events[0]: needs \"functionName\""},
    };
    for (const Case& c : cases) {
        // File names are not repeated between rows, so no load can be answered with the content of
        // an earlier row.
        Write(c.file, c.content);
        std::string error = LoadError(c.file);
        // A substring search lets a row leave out the start of the message, as the d.controller
        // row does. On failure the full error is printed beside the file name.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.file << ": " << error;
    }
    // In a scene, the error also names the object and the field that refer to the controller.
    Write("scenes/bad.json", R"({"objects": [{"name": "walker", "components": [
      {"type": "Animator", "fields": {"runtimeAnimatorController": "a.controller"}}]}]})");
    try {
        SceneLoader::LoadScene(Scratch(), "bad");
        // Without this line, a scene that loaded with its broken controller would let the test
        // pass, because the checks sit in the catch block.
        ADD_FAILURE() << "the scene loaded";
    } catch (const ContentError& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("runtimeAnimatorController"), std::string::npos) << what;
        // The scene refers to a.controller, which the loop above wrote, so the controller's own
        // fault must still be readable inside the scene's error. Removing or renaming that first
        // row would break this part.
        EXPECT_NE(what.find("no state named 'Wlak'"), std::string::npos) << what;
    }
}

}  // namespace
