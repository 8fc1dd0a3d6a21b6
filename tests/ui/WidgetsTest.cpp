// The widgets' own rules: slider ranges, toggle groups, images.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/resources/Sprite.h"
#include "engine/resources/Texture2D.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

using namespace engine;

namespace ui_test {
namespace {

class WidgetsTest : public UiTest {};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST_F(WidgetsTest, SliderValuesStayInTheRangeAndWholeWhenAsked) {
    struct Case {
        const char* name;
        float min, max;
        bool whole;
        float set, expected, normalized;
    };
    const std::vector<Case> cases = {
        {"inside", 0, 1, false, 0.25f, 0.25f, 0.25f},
        {"below", 0, 1, false, -3, 0, 0},
        {"above", 0, 1, false, 7, 1, 1},
        {"not a number is the lower end", 2, 4, false, kNaN, 2, 0},
        {"whole, rounded", 0, 10, true, 3.6f, 4, 0.4f},
        {"whole, halves to even", 0, 10, true, 2.5f, 2, 0.2f},
        {"whole, clamped first", 0, 10, true, 12.7f, 10, 1},
        {"whole, the range's own whole number", 0.5f, 1.5f, true, 0.6f, 1, 0.5f},
        {"ends given the other way round", 10, 0, false, 2.5f, 2.5f, 0.75f},
        {"an empty range", 3, 3, false, 9, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* slider = GameObject::Create("Slider", true)->AddComponent<Slider>();
        slider->set_minValue(c.min);
        slider->set_maxValue(c.max);
        slider->set_wholeNumbers(c.whole);
        slider->set_value(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.expected);
        EXPECT_FLOAT_EQ(slider->normalizedValue(), c.normalized);
    }
}

TEST_F(WidgetsTest, SliderNotifiesRealChangesAndShowsItsValue) {
    auto* bar = NewRect("Bar", {100, 100}, {200, 20});
    auto* area = NewRect("Fill Area", bar, {0, 0}, {200, 20});
    auto* fill = NewRect("Fill", area, {0, 0}, {0, 0});
    auto* handleArea = NewRect("Handle Slide Area", bar, {0, 0}, {200, 20});
    auto* handle = NewRect("Handle", handleArea, {0, 0}, {20, 20});
    handle->pivot = {0.5f, 0.5f};
    auto* slider = bar->gameObject()->AddComponent<Slider>();
    slider->fillRect = fill;
    slider->handleRect = handle;
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    slider->set_value(0.3f);
    slider->set_value(0.3f);  // no change, no call
    slider->SetValueWithoutNotify(0.6f);
    EXPECT_EQ(seen, std::vector<float>{0.3f});
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.6f);
    EXPECT_FLOAT_EQ(handle->anchorMin.x, 0.6f);
    // Narrowing the range moves the value into it, with a call.
    slider->set_maxValue(0.5f);
    EXPECT_EQ(seen.back(), 0.5f);
    slider->set_maxValue(1);
    slider->direction = Slider::Direction::RightToLeft;
    slider->set_value(0.25f);
    EXPECT_FLOAT_EQ(fill->anchorMin.x, 0.75f);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 1.0f);
    // A filled image as the fill shows the value by its fill amount instead.
    auto* image = fill->gameObject()->AddComponent<Image>();
    image->type = Image::Type::Filled;
    slider->direction = Slider::Direction::LeftToRight;
    slider->set_value(0.8f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.8f);

    // Pressing on the bar sets the value from the pointer, and it follows a drag at once.
    bar->gameObject()->AddComponent<Image>();
    events->PointerDown({150, 110});
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    events->PointerMove({154, 110});
    EXPECT_FLOAT_EQ(slider->value(), 0.27f);
    events->PointerMove({900, 110});
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    events->PointerUp({900, 110});
    // Taking hold of the handle away from its centre does not make the value jump.
    slider->set_value(0.5f);
    events->PointerDown({205, 110});
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    events->PointerMove({225, 110});
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);
    events->PointerUp({225, 110});
    slider->interactable = false;
    events->Tap({110, 110});
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);
}

TEST_F(WidgetsTest, AToggleGroupKeepsOneToggleOn) {
    auto* groupObject = GameObject::Create("Tabs", true);
    auto* group = groupObject->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> calls;
    for (int i = 0; i < 3; ++i) {
        auto* image = Panel("Tab" + std::to_string(i), nullptr, {static_cast<float>(i) * 100, 0}, {100, 50});
        auto* check = Panel("Check", static_cast<RectTransform*>(image->transform()), {0, 0}, {10, 10});
        check->raycastTarget = false;
        auto* t = image->gameObject()->AddComponent<Toggle>();
        t->graphic = check;
        t->SetIsOnWithoutNotify(false);
        t->onValueChanged.AddListener([&calls, i](bool on) { calls.push_back(std::to_string(i) + (on ? "+" : "-")); });
        t->set_group(group);
        toggles.push_back(t);
    }
    // None is on: the group switches the first on when it starts.
    Frames(1);
    EXPECT_TRUE(toggles[0]->isOn());
    EXPECT_EQ(calls, std::vector<std::string>{"0+"});

    // A tap on another tab moves the selection; the first one hears it go off.
    calls.clear();
    events->Tap({150, 20});
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{toggles[1]});
    EXPECT_EQ(calls, (std::vector<std::string>{"0-", "1+"}));
    EXPECT_EQ(toggles[0]->graphic->rendererAlpha(), 0);
    EXPECT_EQ(toggles[1]->graphic->rendererAlpha(), 1);

    // The last one on cannot be switched off, unless the group allows it.
    calls.clear();
    events->Tap({150, 20});
    EXPECT_TRUE(toggles[1]->isOn());
    group->allowSwitchOff = true;
    events->Tap({150, 20});
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_EQ(calls, (std::vector<std::string>{"1+", "1-"}));

    // A toggle that leaves the group is on its own.
    group->allowSwitchOff = false;
    toggles[2]->set_group(nullptr);
    toggles[2]->set_isOn(true);
    toggles[0]->set_isOn(true);
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_EQ(group->GetFirstActiveToggle(), toggles[0]);
    group->SetAllTogglesOff();
    EXPECT_FALSE(group->AnyTogglesOn());
    // A disabled toggle is not part of the group until it is enabled again.
    toggles[1]->set_enabled(false);
    EXPECT_EQ(group->toggles().size(), 1u);
    toggles[1]->set_enabled(true);
    EXPECT_EQ(group->toggles().size(), 2u);
}

TEST_F(WidgetsTest, ImagesClampTheirFillAndTakeTheirSpritesSize) {
    auto* image = Panel("Icon", nullptr, {0, 0}, {10, 10});
    struct Case {
        float set, expected;
    };
    for (Case c : {Case{0.5f, 0.5f}, Case{-1, 0}, Case{2, 1}, Case{kNaN, 0},
                   Case{std::numeric_limits<float>::infinity(), 1}}) {
        image->set_fillAmount(c.set);
        EXPECT_EQ(image->fillAmount(), c.expected) << c.set;
    }

    auto texture = std::make_unique<Texture2D>(256, 128);
    auto sprite = Sprite::Create(texture.get(), {0, 0, 64, 32}, {0.5f, 0.5f}, 200.0f);
    auto* rt = image->rectTransform();
    rt->anchorMin = {0.2f, 0.2f};
    rt->anchorMax = {0.8f, 0.8f};
    image->SetNativeSize();  // no sprite: nothing changes
    EXPECT_EQ(rt->anchorMax, Vector2(0.8f, 0.8f));
    image->set_sprite(sprite.get());
    // 200 sprite pixels per unit against the canvas's 100: half the sprite's pixel size.
    image->SetNativeSize();
    EXPECT_EQ(rt->anchorMax, rt->anchorMin);
    EXPECT_EQ(rt->rect().size(), Vector2(32, 16));
    EXPECT_EQ(image->preferredWidth(), 32);
    canvas->referencePixelsPerUnit = 200;
    image->SetNativeSize();
    EXPECT_EQ(rt->rect().size(), Vector2(64, 32));
    // A destroyed sprite is no sprite.
    Object::DestroyImmediate(sprite.get());
    EXPECT_EQ(image->sprite(), nullptr);
}

}  // namespace
}  // namespace ui_test
