/*
 * Checks how a Button's click event runs its two kinds of receiver: persistent calls, which name a
 * handler on a target behaviour, and listeners, which are plain callbacks. Press is the way in,
 * and its result tells whether the button took the press; a refused press runs nothing. Handlers
 * are found by name when the button is pressed, so a missing handler or a destroyed target shows
 * up then, as a log line.
 */
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"

namespace ads_test {
namespace {

// A behaviour with one message handler, as a panel's button handlers are.
class Target : public engine::Behaviour {
public:
    std::vector<std::string> got;
    void Awake() override {
        // The name given here is what a persistent call's method text must match. A call with
        // "Hit" and "x" is recorded as "Hit:x".
        RegisterMessage("Hit", [this](const std::string& arg) { got.push_back("Hit:" + arg); });
    }
};

class UiControlsTest : public AdsTest {};

TEST_F(UiControlsTest, PressRunsPersistentCallsThenListenersInOrder) {
    auto* go = engine::GameObject::Create("B", true);
    auto* button = go->AddComponent<engine::Button>();
    auto* target = engine::GameObject::Create("T")->AddComponent<Target>();
    std::vector<std::string> order;
    button->onClick.persistentCalls.push_back({target, "Hit", "x"});
    // AddListener returns an id, which is the handle for removing that listener; a second removal
    // with the same id finds nothing and returns false.
    int first = button->onClick.AddListener([&] { order.push_back("first"); });
    button->onClick.AddListener([&] { order.push_back("second"); });
    EXPECT_TRUE(button->Press());
    EXPECT_EQ(target->got, std::vector<std::string>{"Hit:x"});
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(button->onClick.RemoveListener(first));
    EXPECT_FALSE(button->onClick.RemoveListener(first));
    button->onClick.RemoveAllListeners();
    // listenerCount covers added listeners only: it is 0 here although the persistent call is
    // still in place.
    EXPECT_EQ(button->onClick.listenerCount(), 0u);
    EXPECT_TRUE(button->Press());
    EXPECT_EQ(target->got.size(), 2u);  // the persistent call stays
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(UiControlsTest, AButtonThatCannotTakeInputIgnoresThePress) {
    auto* parent = engine::GameObject::Create("Panel", true);
    auto* go = engine::GameObject::Create("B", true);
    go->transform()->SetParent(parent->transform(), false);
    auto* button = go->AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Frames(1);
    button->interactable = false;
    EXPECT_FALSE(button->Press());
    button->interactable = true;
    button->set_enabled(false);
    EXPECT_FALSE(button->Press());
    button->set_enabled(true);
    // The button itself is enabled and interactable again at this point, so the refusal can come
    // only from its inactive parent.
    parent->SetActive(false);
    EXPECT_FALSE(button->Press());
    parent->SetActive(true);
    EXPECT_TRUE(button->Press());
    // Four presses were made and three were refused, so a count above 1 would mean a refused press
    // still ran the listener.
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiControlsTest, BrokenCallsAreLoggedAndTheRestStillRun) {
    auto* button = engine::GameObject::Create("B", true)->AddComponent<engine::Button>();
    auto* targetObject = engine::GameObject::Create("T");
    auto* target = targetObject->AddComponent<Target>();
    // The broken call goes in ahead of the working one, so the recorded hit proves that the
    // failure did not end the run.
    button->onClick.persistentCalls.push_back({target, "Missing", ""});
    button->onClick.persistentCalls.push_back({target, "Hit", ""});
    int clicks = 0;
    // The exception must be caught inside the press: the next listener still has to run and Press
    // still has to return true.
    button->onClick.AddListener([] { throw std::runtime_error("listener broke"); });
    button->onClick.AddListener([&] { ++clicks; });
    EXPECT_TRUE(button->Press());
    EXPECT_EQ(target->got.size(), 1u);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log->Contains("has no handler Missing"));
    EXPECT_TRUE(log->Contains("listener broke"));
    // Destroys the target at once, without waiting for a frame. The persistent calls stay in the
    // list with nothing behind them, and the next press has to notice that.
    engine::Object::DestroyImmediate(targetObject);
    EXPECT_TRUE(button->Press());
    EXPECT_TRUE(log->Contains("the target of Missing is gone"));
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiControlsTest, ControlsAreRegisteredWithTheirFields) {
    engine::RegisterUiModule();
    auto& registry = engine::ComponentRegistry::Instance();
    ASSERT_TRUE(registry.Contains("Button"));
    ASSERT_TRUE(registry.Contains("Text"));
    auto* text = engine::GameObject::Create("L", true)->AddComponent<engine::Text>();
    text->text = "Banner on / off";
    auto fields = engine::InspectComponent(*text);
    EXPECT_EQ(fields["text"], "Banner on / off");
    // Only text was set, so 14 is the default font size.
    EXPECT_EQ(fields["fontSize"], 14);
    auto* button = engine::GameObject::Create("B", true)->AddComponent<engine::Button>();
    auto bfields = engine::InspectComponent(*button);
    EXPECT_EQ(bfields["interactable"], true);
    EXPECT_TRUE(bfields["onClick"].is_array());
}

}  // namespace
}  // namespace ads_test
