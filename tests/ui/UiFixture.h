#pragma once
// A fresh engine with a screen-space canvas (1920 x 1080 pixels, pointer input on) and helpers
// that place widgets on it.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace ui_test {

inline void ExpectRect(const engine::Rect& r, const engine::Rect& expected) {
    EXPECT_NEAR(r.x, expected.x, 1e-3f);
    EXPECT_NEAR(r.y, expected.y, 1e-3f);
    EXPECT_NEAR(r.width, expected.width, 1e-3f);
    EXPECT_NEAR(r.height, expected.height, 1e-3f);
}

class UiTest : public vtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Input::Reset();
        auto* root = engine::GameObject::Create("Canvas", true);
        canvas = root->AddComponent<engine::Canvas>();
        root->AddComponent<engine::GraphicRaycaster>();
        events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    }
    void TearDown() override {
        engine::Input::Reset();
        EngineTest::TearDown();
    }

    engine::RectTransform* canvasRect() const { return static_cast<engine::RectTransform*>(canvas->transform()); }

    // A rectangle under `parent` (the canvas when null): its lower-left corner at `lowerLeft`
    // in the parent's rectangle, of `size`.
    static engine::RectTransform* NewRect(const std::string& name, engine::RectTransform* parent,
                                       engine::Vector2 lowerLeft, engine::Vector2 size) {
        auto* go = engine::GameObject::Create(name, true);
        auto* rt = static_cast<engine::RectTransform*>(go->transform());
        rt->SetParent(parent, false);
        rt->anchorMin = rt->anchorMax = engine::Vector2(0, 0);
        rt->pivot = engine::Vector2(0, 0);
        rt->sizeDelta = size;
        rt->set_anchoredPosition(lowerLeft);
        return rt;
    }
    engine::RectTransform* NewRect(const std::string& name, engine::Vector2 lowerLeft, engine::Vector2 size) const {
        return NewRect(name, canvasRect(), lowerLeft, size);
    }
    // A rectangle with an image that catches the pointer.
    engine::Image* Panel(const std::string& name, engine::RectTransform* parent, engine::Vector2 lowerLeft,
                         engine::Vector2 size) {
        auto* rt = NewRect(name, parent ? parent : canvasRect(), lowerLeft, size);
        return rt->gameObject()->AddComponent<engine::Image>();
    }

    engine::Canvas* canvas = nullptr;
    engine::EventSystem* events = nullptr;
};

}  // namespace ui_test
