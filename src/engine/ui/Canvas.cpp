/*
 * Finds a canvas's place among the canvases above it and, for a root, drives the update at the end
 * of the frame. The scaler turns the screen size into a scale factor, the rect is sized from that
 * factor, and the layouts below are then rebuilt against the new rect, so each step needs the one
 * before it. Of() is the lookup beneath the root and sorting questions, and it passes over
 * disabled canvases.
 */
#include "engine/ui/Canvas.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

namespace ui_detail {
std::vector<GameObject*> LoadedRoots() {
    std::vector<GameObject*> roots;
    if (!Engine::HasCurrent()) return roots;
    for (Scene* scene : Engine::Current().loadedScenes())
        if (scene)
            for (GameObject* root : scene->GetRootGameObjects()) roots.push_back(root);
    return roots;
}
}  // namespace ui_detail

namespace {
Vector2 ScreenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }
}  // namespace

void Canvas::set_scaleFactor(float value) {
    if (!std::isfinite(value) || value <= 0)
        throw std::invalid_argument("Canvas.scaleFactor must be a finite number > 0, got " + std::to_string(value));
    scaleFactor_ = value;
}

Canvas* Canvas::Of(const GameObject* go) {
    for (; go; go = go->Parent())
        for (Canvas* c : go->GetComponents<Canvas>())
            if (c->enabled()) return c;
    return nullptr;
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent, so neither this canvas nor another one on the same object counts.
    // Without an object the canvas is a root.
    const GameObject* parent = gameObject() ? gameObject()->Parent() : nullptr;
    return Of(parent) == nullptr;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    while (!root->isRootCanvas()) root = Of(root->gameObject()->Parent());
    return root;
}

int Canvas::renderSortingOrder() const {
    // A canvas that gets past this line has an enabled canvas above it, so Of() below does not
    // return null.
    if (overrideSorting || isRootCanvas()) return sortingOrder;
    return Of(gameObject()->Parent())->renderSortingOrder();
}

float Canvas::appliedScaleFactor() const { return std::isfinite(scaleFactor_) && scaleFactor_ > 0 ? scaleFactor_ : 1.0f; }

Vector2 Canvas::size() const { return ScreenSize() / appliedScaleFactor(); }

void Canvas::UpdateRootRect() {
    if (!gameObject() || renderMode == RenderMode::WorldSpace || !isRootCanvas()) return;
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) scaler->Handle();
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) return;
    // With both anchors at one point the parent's size adds nothing, so sizeDelta is the full
    // size.
    rt->anchorMin = rt->anchorMax = Vector2(0, 0);
    rt->sizeDelta = size();
}

void Canvas::LateUpdate() {
    if (!isRootCanvas()) return;
    UpdateRootRect();
    if (auto* rt = dynamic_cast<RectTransform*>(transform())) LayoutRebuilder::RebuildLayoutsBelow(rt);
}

void Canvas::ForceUpdateCanvases() {
    for (GameObject* root : ui_detail::LoadedRoots())
        for (Canvas* c : root->GetComponentsInChildren<Canvas>())
            if (c->isActiveAndEnabled() && c->isRootCanvas()) c->LateUpdate();
}

float CanvasScaler::ScaleFor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize)
        return std::isfinite(scaleFactor) && scaleFactor > 0 ? scaleFactor : 1.0f;
    // Written as negated comparisons so that NaN is refused too; log2 below needs positive ratios.
    if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0) || !(screen.x > 0) || !(screen.y > 0))
        return 1.0f;
    float logWidth = std::log2(screen.x / referenceResolution.x);
    float logHeight = std::log2(screen.y / referenceResolution.y);
    float match = std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.0f, 1.0f) : 0.0f;
    // A 1600 x 600 screen against 800 x 600 has logs 1 and 0; a match of 0.5 gives 2^0.5, about
    // 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void CanvasScaler::Handle() {
    if (auto* canvas = GetComponent<Canvas>()) canvas->set_scaleFactor(ScaleFor(ScreenSize()));
}

}  // namespace engine
