// Objects as an inspection tool sees them (every declared field with its kind, references as
// links) and the edits it may make: only number, bool and text fields, only values that fit, and
// a value the component refuses leaves the old one.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/inspect/ObjectEdit.h"
#include "engine/inspect/ObjectJson.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Builds a small scene in the test's own engine and checks both directions of inspection:
// ObjectDetailJson for reading, ParseObjectEdit followed by ApplyObjectEdit for writing. The scene
// is a Panel with a Slider, its child Label with a Text, and a Ball with a SphereCollider.
// Requests name components by index: 0 is the transform and 1 the component added in SetUp. An
// edit's outcome is a string, empty when it was applied, so the tests compare messages and then
// look at the components themselves.
class ObjectEditTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        // Both modules are registered ahead of the base SetUp, and the scene is built only after
        // the engine has run a frame.
        RegisterUiModule();
        RegisterPhysicsModule();
        EngineTest::SetUp();
        Frames(1);
        panel = GameObject::Create("Panel", true);
        label = GameObject::Create("Label", true);
        label->transform()->SetParent(panel->transform(), false);
        text = label->AddComponent<Text>();
        text->text = "Ready";
        slider = panel->AddComponent<Slider>();
        // The cast is unchecked and relies on Label having been created with `true`, which gives
        // it a RectTransform. The detail test expects this reference back as a link to component
        // 0.
        slider->fillRect = static_cast<RectTransform*>(label->transform());
        ball = GameObject::Create("Ball")->AddComponent<SphereCollider>();
    }
    // A missing field gives an empty object; looking up a key in it yields null, so a comparison
    // with an expected kind or value fails without a crash.
    static Json Field(const Json& detail, const std::string& type, const std::string& name) {
        for (const Json& c : detail["components"])
            if (c["type"] == type)
                for (const Json& f : c["fields"])
                    if (f["name"] == name) return f;
        return Json::object();
    }
    // The prefix tells the two stages apart: "refused: " means the request was malformed and never
    // reached the engine, while a bare message comes from applying a well-formed edit to the
    // scene.
    std::string Edit(const Json& request) {
        std::string why;
        auto edit = ParseObjectEdit(request, why);
        if (!edit) return "refused: " + why;
        return ApplyObjectEdit(*engine_, *edit);
    }
    // Plain pointers to what SetUp created in the scene; the fixture does not delete them.
    GameObject *panel = nullptr, *label = nullptr;
    Text* text = nullptr;
    Slider* slider = nullptr;
    SphereCollider* ball = nullptr;
};

TEST_F(ObjectEditTest, DetailListsEveryDeclaredFieldWithItsKindAndReferencesAsLinks) {
    Json detail = ObjectDetailJson(*label);
    EXPECT_EQ(detail["path"], "Panel/Label");
    EXPECT_EQ(detail["parent"], (Json{{"id", panel->GetInstanceID()}, {"name", "Panel"}}));
    Json words = Field(detail, "Text", "text");
    EXPECT_EQ(words["kind"], "text");
    EXPECT_EQ(words["value"], "Ready");
    EXPECT_TRUE(words["editable"].get<bool>());
    Json size = Field(detail, "Text", "fontSize");
    EXPECT_EQ(size["kind"], "integer");
    // The largest 32-bit signed integer, given so that a tool knows the range; the edit cases
    // below go past it and are refused.
    EXPECT_EQ(size["max"], 2147483647);
    EXPECT_EQ(Field(detail, "Text", "alignment")["kind"], "enum");
    // An enum is listed for reading only, and the edit table below checks that writing to it is
    // refused as well.
    EXPECT_FALSE(Field(detail, "Text", "alignment")["editable"].get<bool>());
    // Fields come in declaration order, as the component declares them.
    const Json& fields = detail["components"][1]["fields"];
    // Looks in component 1, the Text, and gives a field's position in the list. Only the relative
    // order is compared, so fields may be added around these two.
    auto at = [&fields](const char* name) {
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i]["name"] == name) return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(at("text"), at("fontSize"));

    Json panelDetail = ObjectDetailJson(*panel);
    Json fill = Field(panelDetail, "Slider", "fillRect");
    EXPECT_EQ(fill["kind"], "ref");
    // A reference to a component names the object that owns it, plus the component's type and
    // index, so a tool can go straight to it.
    EXPECT_EQ(fill["value"], (Json{{"id", label->GetInstanceID()}, {"name", "Label"}, {"component", "RectTransform"},
                                   {"componentIndex", 0}}));
    // The fixture never sets handleRect: an unset reference has the value null, not a link with
    // empty parts.
    EXPECT_TRUE(Field(panelDetail, "Slider", "handleRect")["value"].is_null());
}

TEST_F(ObjectEditTest, EditsApplyOnlyValuesThatFitTheField) {
    int id = label->GetInstanceID();
    // The cases run in order on the same Label. The four that apply come first, so the checks
    // after the loop also show that no refused edit got through: fontSize becomes 32 and must
    // still be 32 after 2.5, 1e12 and 4294967296. The last is 2 to the power 32, which would turn
    // into 0 if cut to 32 bits. Likewise 1e300 is finite as a double but beyond a float's range,
    // so it is refused and lineSpacing stays 1.5.
    struct Case {
        Json request;
        std::string error;  // empty: applied
    } cases[] = {
        {{{"object", id}, {"component", 1}, {"field", "text"}, {"value", "Go <now>"}}, ""},
        {{{"object", id}, {"component", 1}, {"field", "fontSize"}, {"value", 32}}, ""},
        {{{"object", id}, {"component", 1}, {"field", "lineSpacing"}, {"value", 1.5}}, ""},
        {{{"object", id}, {"component", 1}, {"field", "raycastTarget"}, {"value", false}}, ""},
        {{{"object", id}, {"component", 1}, {"field", "fontSize"}, {"value", 2.5}}, "expected a whole number"},
        {{{"object", id}, {"component", 1}, {"field", "fontSize"}, {"value", 1e12}}, "expected a whole number"},
        {{{"object", id}, {"component", 1}, {"field", "fontSize"}, {"value", 4294967296LL}}, "expected a whole number"},
        {{{"object", id}, {"component", 1}, {"field", "lineSpacing"}, {"value", 1e300}}, "expected a finite number"},
        {{{"object", id}, {"component", 1}, {"field", "text"}, {"value", 5}}, "expected text"},
        {{{"object", id}, {"component", 1}, {"field", "raycastTarget"}, {"value", "yes"}}, "expected true or false"},
        {{{"object", id}, {"component", 1}, {"field", "alignment"}, {"value", 2}}, "cannot be edited"},
        {{{"object", id}, {"component", 1}, {"field", "color"}, {"value", "#ff0000"}}, "cannot be edited"},
        {{{"object", id}, {"component", 1}, {"field", "nothing"}, {"value", 1}}, "has no field 'nothing'"},
        {{{"object", id}, {"component", 7}, {"field", "text"}, {"value", "x"}}, "has no component 7"},
        {{{"object", 999999}, {"component", 1}, {"field", "text"}, {"value", "x"}}, "no object 999999"},
        {{{"object", id}, {"field", "text"}, {"value", "x"}}, "refused: a field edit needs \"component\""},
        {{{"object", id}, {"component", 1}, {"field", "text"}}, "refused: a field edit needs \"value\""},
        {{{"object", "Label"}, {"component", 1}, {"field", "text"}, {"value", "x"}}, "refused: an edit needs \"object\""},
        {{{"object", id}, {"component", -1}, {"field", "text"}, {"value", "x"}}, "refused: \"component\" needs"},
        {{{"object", id}, {"active", false}, {"field", "text"}}, "refused: an edit names exactly one"},
        {Json::array({1, 2}), "refused: an edit is a JSON object"},
    };
    for (const Case& c : cases) {
        std::string error = Edit(c.request);
        // Success needs its own comparison: searching any message for an empty string finds it, so
        // the check below would accept every error.
        if (c.error.empty()) EXPECT_EQ(error, "") << c.request.dump();
        else EXPECT_NE(error.find(c.error), std::string::npos) << c.request.dump() << " gave: " << error;
    }
    EXPECT_EQ(text->text, "Go <now>");
    EXPECT_EQ(text->fontSize, 32);
    EXPECT_FLOAT_EQ(text->lineSpacing, 1.5f);
    EXPECT_FALSE(text->raycastTarget);
}

TEST_F(ObjectEditTest, AValueTheComponentRefusesLeavesTheOldOne) {
    // -2 is a finite number that fits a float, so the refusal has to come from the collider, not
    // from the checks on kind and range. The radius is compared exactly because nothing should
    // have been written.
    float before = ball->radius();
    std::string error = Edit({{"object", ball->gameObject()->GetInstanceID()}, {"component", 1}, {"field", "radius"},
                              {"value", -2}});
    EXPECT_NE(error.find("must not be negative"), std::string::npos) << error;
    EXPECT_EQ(ball->radius(), before);
}

TEST_F(ObjectEditTest, SwitchesAndAComponentThatChangedUnderTheEdit) {
    int id = label->GetInstanceID();
    // Without "component" the switch is the object's own active flag. The next edit shows that a
    // component on an inactive object can still be switched.
    EXPECT_EQ(Edit({{"object", id}, {"active", false}}), "");
    EXPECT_FALSE(label->activeSelf());
    EXPECT_EQ(Edit({{"object", id}, {"component", 1}, {"enabled", false}}), "");
    EXPECT_FALSE(text->enabled());
    // Component 0 is the transform, which cannot be disabled, so the edit is turned down with a
    // message and not silently ignored.
    EXPECT_NE(Edit({{"object", id}, {"component", 0}, {"enabled", false}}).find("has no enabled switch"), std::string::npos);
    // The tool saw another component at that index: nothing changes.
    std::string why;
    // Parsed separately from applying so the expected type can be set in between. An index is only
    // a position, and the component there may have changed since the tool looked; with "Image"
    // expected and a Text at index 1, the edit is turned down before the field is written, and the
    // text keeps the value from SetUp.
    auto edit = ParseObjectEdit({{"object", id}, {"component", 1}, {"field", "text"}, {"value", "x"}}, why);
    ASSERT_TRUE(edit);
    edit->componentType = "Image";
    EXPECT_NE(ApplyObjectEdit(*engine_, *edit).find("is now Text, not Image"), std::string::npos);
    EXPECT_EQ(text->text, "Ready");
}

}  // namespace
