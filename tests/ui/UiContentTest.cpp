// The widgets in content files and in scripts.
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentError.h"
#include "engine/core/SceneLoader.h"
#include "engine/lua/Binder.h"
#include "engine/lua/LuaApi.h"
#include "engine/lua/Registrations.h"
#include "engine/lua/State.h"
#include "engine/resources/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiModule.h"

using namespace engine;

namespace ui_test {
namespace {

// A progress panel as a launch view would have it.
const char* kPanel = R"({"root": {
  "name": "Panel", "id": "panel", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [{"type": "Probe"}, {"type": "VerticalLayoutGroup",
                  "fields": {"padding": {"left": 4, "top": 6}, "spacing": 3, "childAlignment": 4}}],
  "children": [
    {"name": "Bar", "id": "bar", "rect": {"sizeDelta": [400, 20]},
     "components": [{"type": "Image", "fields": {"sprite": "resources/Textures/white.png", "color": "#20C0FF"}},
                    {"type": "Slider", "fields": {"fillRect": {"ref": "fill", "component": "RectTransform"}, "value": 7, "maxValue": 1,
                     "onValueChanged": [{"target": {"ref": "panel", "component": "Probe"}, "method": "Got"}]}}],
     "children": [{"name": "Fill", "id": "fill", "rect": true,
                   "components": [{"type": "Image", "fields": {"type": 3, "fillAmount": 4}}]}]},
    {"name": "Progress", "rect": true,
     "components": [{"type": "Text", "fields": {"text": "0%", "fontSize": 28, "alignment": 4}},
                    {"type": "ContentSizeFitter", "fields": {"horizontalFit": 2}}]},
    {"name": "Tabs", "id": "tabs", "rect": true, "components": [{"type": "ToggleGroup"}]},
    {"name": "Sound", "rect": true,
     "components": [{"type": "Image"}, {"type": "Toggle", "fields": {"group": {"ref": "tabs", "component": "ToggleGroup"}}}]}
  ]}})";

// Hears persistent calls.
class Probe : public Behaviour {
public:
    // Arguments of the calls to Got, oldest first. Each one arrives as text, whatever the type of
    // the event's value.
    std::vector<std::string> got;
    void Awake() override {
        // The name has to match the "method" that the slider's onValueChanged gives in kPanel. The
        // handler captures this, so an instance records into its own list.
        RegisterMessage("Got", [this](const std::string& arg) { got.push_back(arg); });
    }
};

// Builds panels from JSON under the fixture's canvas. The Lua tests below derive from it and add a
// script state.
class UiContentTest : public UiTest {
protected:
    void SetUp() override {
        // The engine and canvas come first, then the types. The widget names and "Probe" must be
        // registered before a test calls Build, since kPanel refers to components by those names.
        UiTest::SetUp();
        RegisterUiModule();
        ComponentRegistry::Instance().Register<Probe>("Probe");
    }
    // Parses the text into a template and builds that under the canvas, returning the new root. A
    // ContentError passes through to the caller, and "Panel.prefab" is the file name it is
    // expected to carry.
    GameObject* Build(const std::string& json) {
        auto tpl = SceneLoader::ParseTemplate(Json::parse(json), "Panel", "Panel.prefab");
        return SceneLoader::Build(*tpl, canvasRect());
    }
};

// Follows one panel through three stages: loaded from JSON, changed by code, then cloned. The
// order matters, because the clone is expected to carry the changed value 0.5 and not the one from
// the content.
TEST_F(UiContentTest, WidgetsLoadFromATemplateAndCloneWithTheirReferences) {
    GameObject* panel = Build(kPanel);
    auto* bar = panel->transform()->Find("Bar");
    auto* slider = bar->GetComponent<Slider>();
    auto* image = bar->GetComponent<Image>();
    // Out-of-range values from content are kept in range.
    EXPECT_EQ(slider->value(), 1);
    // The content names the target by its id, "fill", and the loader turns that into a pointer to
    // the built object's transform.
    EXPECT_EQ(slider->fillRect.get(), panel->transform()->Find("Bar/Fill"));
    // The content gives a fillAmount of 4, which is cut to the upper end, 1.
    EXPECT_EQ(slider->fillRect->GetComponent<Image>()->fillAmount(), 1);
    // A fatal check, because comparing the clone's sprite with this one further down would also
    // succeed if both were null.
    ASSERT_NE(image->sprite(), nullptr);
    EXPECT_EQ(image->spriteFile(), "resources/Textures/white.png");
    EXPECT_EQ(image->color, *Color::ParseHtmlString("#20C0FF"));
    auto* group = panel->GetComponent<VerticalLayoutGroup>();
    // The content sets just left to 4 and top to 6; the two sides it leaves out stay 0.
    EXPECT_EQ(group->padding, (RectOffset{4, 0, 6, 0}));
    // Enums are written as numbers in content: 4 is MiddleCenter.
    EXPECT_EQ(group->childAlignment, TextAnchor::MiddleCenter);
    auto* toggle = panel->transform()->Find("Sound")->GetComponent<Toggle>();
    EXPECT_EQ(toggle->group(), panel->transform()->Find("Tabs")->GetComponent<ToggleGroup>());

    // A persistent call on a value event gets the value as text.
    slider->set_value(0.5f);
    // One entry also shows that bringing the loaded 7 down to 1 did not call the probe. The value
    // 0.5 is exact in binary, so its text is short and predictable.
    EXPECT_EQ(panel->GetComponent<Probe>()->got, std::vector<std::string>{"0.5"});

    // A clone refers to its own parts and to the same sprite.
    GameObject* copy = Instantiate(panel, canvasRect());
    auto* copySlider = copy->transform()->Find("Bar")->GetComponent<Slider>();
    // Compares with the copy's own Bar/Fill. Had the reference been copied as a plain pointer,
    // moving the copy's slider would resize the original's fill.
    EXPECT_EQ(copySlider->fillRect.get(), copy->transform()->Find("Bar/Fill"));
    EXPECT_EQ(copySlider->value(), 0.5f);
    EXPECT_EQ(copy->transform()->Find("Bar")->GetComponent<Image>()->sprite(), image->sprite());
    // The call declared in the content is carried over once, neither lost nor doubled.
    EXPECT_EQ(copySlider->onValueChanged.GetPersistentEventCount(), 1);
    // Inspection reads the same declaration.
    auto fields = InspectComponent(*copySlider);
    EXPECT_EQ(fields["value"], 0.5f);
    // The content does not mention wholeNumbers, so this is the field's default, and inspection
    // lists it all the same.
    EXPECT_EQ(fields["wholeNumbers"], false);
}

// Each case swaps one piece of kPanel for a bad one, so the rest of the panel is valid and the
// error can come from that piece alone.
TEST_F(UiContentTest, BadWidgetFieldsAreErrorsThatNameTheFieldAndLeaveNothing) {
    struct Case {
        // The text to look for in kPanel, its replacement, and a part of the message the error
        // must contain.
        const char* name;
        std::string from, to, expected;
    };
    const std::vector<Case> cases = {
        {"a sprite that does not exist", "resources/Textures/white.png", "resources/Textures/none.png",
         "field 'sprite'"},
        {"an unknown side of the padding", "\"top\": 6", "\"middle\": 6", "unknown side 'middle'"},
        {"an unknown field", "\"fontSize\": 28", "\"fontSise\": 28", "fontSise"},
        {"a reference of the wrong type", "{\"ref\": \"fill\", \"component\": \"RectTransform\"}", "{\"ref\": \"tabs\", \"component\": \"ToggleGroup\"}",
         "not of the field's type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string json = kPanel;
        // The searched text must occur in kPanel exactly, spaces included. If it did not, find
        // would give npos and replace would throw std::out_of_range, so changing the layout of
        // kPanel means changing the cases too.
        json.replace(json.find(c.from), c.from.size(), c.to);
        int before = canvasRect()->childCount();
        try {
            Build(json);
            // Does not stop the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Panel.prefab"), std::string::npos) << e.what();
        }
        // A build that fails halfway must take away what it has made so far; a leftover panel
        // would raise the count by one.
        EXPECT_EQ(canvasRect()->childCount(), before);
    }
}

TEST_F(UiContentTest, ASpriteFieldIsAPathOrNullAndASpriteSetFromCodeClonesAsItself) {
    // The quotes belong to the searched text, so the replacement takes the place of the whole JSON
    // value. Without them, null would end up as the string "null".
    const std::string path = "\"resources/Textures/white.png\"";
    auto withSprite = [&](const std::string& value) {
        std::string json = kPanel;
        json.replace(json.find(path), path.size(), value);
        return json;
    };
    // null is no sprite, and no file.
    Image* none = Build(withSprite("null"))->transform()->Find("Bar")->GetComponent<Image>();
    EXPECT_EQ(none->sprite(), nullptr);
    EXPECT_EQ(none->spriteFile(), "");
    // Anything but a path or null is refused, naming what was there.
    for (const std::string value : {"7", "true", "[\"resources/Textures/white.png\"]"}) {
        SCOPED_TRACE(value);
        try {
            Build(withSprite(value));
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            // The message repeats the refused value as JSON, so the values above are spelled just
            // as it prints them. The array shows that a valid path inside a list is still refused.
            EXPECT_NE(std::string(e.what()).find("field 'sprite': expected the path of a Sprite file, got " + value),
                      std::string::npos)
                << e.what();
        }
    }

    // A sprite set from code replaces the loaded one and has no file; a clone refers to it.
    GameObject* panel = Build(kPanel);
    // This image starts with the sprite loaded from the file, so the empty spriteFile below shows
    // that set_sprite also clears the path.
    Image* image = panel->transform()->Find("Bar")->GetComponent<Image>();
    auto texture = std::make_unique<Texture2D>(8, 8);
    auto sprite = Sprite::Create(texture.get(), {0, 0, 8, 8}, {0.5f, 0.5f}, 100.0f);
    image->set_sprite(sprite.get());
    EXPECT_EQ(image->sprite(), sprite.get());
    EXPECT_EQ(image->spriteFile(), "");
    GameObject* copy = Instantiate(panel, canvasRect());
    // There is no path to load from here, so the clone can get its sprite just by sharing the
    // original's reference.
    EXPECT_EQ(copy->transform()->Find("Bar")->GetComponent<Image>()->sprite(), sprite.get());
    // Once destroyed, both read null.
    Object::DestroyImmediate(sprite.get());
    // The images do not keep the sprite alive. They notice its destruction and give null where a
    // plain pointer would dangle.
    EXPECT_EQ(image->sprite(), nullptr);
    EXPECT_EQ(copy->transform()->Find("Bar")->GetComponent<Image>()->sprite(), nullptr);
}

// Adds a Lua state that knows both the engine's and the widgets' bindings.
class UiLuaTest : public UiContentTest {
protected:
    void SetUp() override {
        UiContentTest::SetUp();
        state = std::make_unique<lua::State>();
        auto reg = std::make_shared<lua::Registry>();
        lua::RegisterEngineLua(*reg);
        RegisterUiLua(*reg);
        // Both sets of bindings are put in one registry before the state receives it.
        state->Register(reg);
    }
    void TearDown() override {
        // Runs in the reverse order of SetUp: the state holds script handles to engine objects,
        // such as play and bar, so it goes while the engine still exists.
        state.reset();
        UiContentTest::TearDown();
    }
    // Gives back what the chunk returns. A script error comes out as lua::Error.
    lua::Value Run(const std::string& code) { return state->DoString(code); }
    std::unique_ptr<lua::State> state;
};

TEST_F(UiLuaTest, ScriptsDriveWidgetsAndTapThemThroughThePointer) {
    // The image from Panel is what the pointer hits; the Button on the same object then gets the
    // tap.
    auto* play = Panel("Play", nullptr, {100, 100}, {200, 80});
    play->gameObject()->AddComponent<Button>();
    auto* label = NewRect("Label", static_cast<RectTransform*>(play->transform()), {0, 0}, {200, 80});
    label->gameObject()->AddComponent<Text>();
    auto* bar = NewRect("Bar", {0, 0}, {10, 10})->gameObject()->AddComponent<Slider>();
    // play is handed over as a GameObject and bar as a Slider component, which is why the script
    // calls GetComponent on the first and sets fields on the second directly.
    state->SetGlobal("play", play->gameObject());
    state->SetGlobal("bar", bar);
    // clicks, values and width are globals so that later chunks can read them, while the locals
    // end with this chunk. onClick needs a name because RemoveListener has to be given the same
    // function that was added.
    Run(R"(
        clicks, values = 0, {}
        local button = play:GetComponent("Button")
        local function onClick() clicks = clicks + 1 end
        button.onClick:AddListener(onClick)
        local text = play.transform:Find("Label"):GetComponent("Text")
        text.text = "Play"
        text.fontSize = 20
        text.color = Color.white
        width = text.preferredWidth
        -- The autoplay way: tap the middle of the button on the screen.
        local rect = RectTransformUtility.GetScreenRect(play.transform)
        EventSystem.current:Tap(rect.center)
        button.onClick:RemoveListener(onClick)
        EventSystem.current:Tap(rect.center)

        bar.onValueChanged:AddListener(function(v) values[#values + 1] = v end)
        bar.wholeNumbers = true
        bar.maxValue = 10
        bar.value = 3.7
        bar:SetValueWithoutNotify(5)
    )");
    // Two taps but one click: the second tap came after the listener was removed.
    EXPECT_EQ(Run("return clicks").As<int>(), 1);
    EXPECT_EQ(label->gameObject()->GetComponent<Text>()->text, "Play");
    // One advance per letter of "Play", as a share of the font size: 20 * 1.91 = 38.2.
    EXPECT_NEAR(Run("return width").As<float>(), 20 * (0.67f + 0.24f + 0.5f + 0.5f), 1e-3f);
    // 3.7 is rounded to 4 before the listener hears it, and it arrives as a Lua float, hence
    // "4.0". Changing wholeNumbers and maxValue left the value alone and made no call, and neither
    // did SetValueWithoutNotify.
    EXPECT_EQ(Run("return table.concat(values, ',')").As<std::string>(), "4.0");
    EXPECT_EQ(bar->value(), 5);

    // The event of a destroyed control is an error to the script, not a crash.
    Run("handle = bar.onValueChanged");
    Object::DestroyImmediate(bar->gameObject());
    // The global handle outlives the slider it came from, so using it must be checked at the time
    // of the call.
    EXPECT_THROW(Run("handle:AddListener(function() end)"), lua::Error);
}

// Needs no script state: the description is written from the registry alone. The names are
// searched as plain text, so this shows that they appear, not where.
TEST_F(UiLuaTest, TheApiDescriptionNamesTheWidgets) {
    auto reg = std::make_shared<lua::Registry>();
    lua::RegisterEngineLua(*reg);
    RegisterUiLua(*reg);
    std::ostringstream out;
    lua::WriteLuaApi(*reg, out);
    for (const char* name : {"Canvas", "Image", "fillAmount", "SetNativeSize", "Slider", "wholeNumbers", "ToggleGroup",
                             "VerticalLayoutGroup", "ForceRebuildLayoutImmediate", "ContentSizeFitter", "EventSystem",
                             "SliderEvent", "RectTransformUtility"})
        EXPECT_NE(out.str().find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace ui_test
