/*
 * Converts between the stored anchors, pivot, sizeDelta and anchored position and the corner
 * offsets and rectangle derived from them; parent sizes come from the parent's own rectangle, or
 * from the screen when the parent is not a RectTransform.
 */
#include "engine/core/RectTransform.h"

#include "engine/core/Application.h"

namespace engine {

void RectTransform::set_anchoredPosition(Vector2 p) {
    anchoredPosition_ = p;
    localPosition_.x = p.x;
    localPosition_.y = p.y;
    MarkChanged();
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition_ - Vector2(sizeDelta.x * pivot.x, sizeDelta.y * pivot.y);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2(sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y));
}

void RectTransform::set_offsetMin(Vector2 v) {
    // Taken before sizeDelta changes, since offsetMin depends on it. With size 100, pivot 0.5 and
    // position 0, moving the corner from -50 to -30 gives size 80 and position 10, so offsetMax
    // stays 50.
    Vector2 offset = v - offsetMin();
    sizeDelta -= offset;
    set_anchoredPosition(anchoredPosition_ + Vector2(offset.x * (1 - pivot.x), offset.y * (1 - pivot.y)));
}

void RectTransform::set_offsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    sizeDelta += offset;
    set_anchoredPosition(anchoredPosition_ + Vector2(offset.x * pivot.x, offset.y * pivot.y));
}

Vector2 RectTransform::ParentSize() const {
    if (auto* p = dynamic_cast<RectTransform*>(parent())) return p->rect().size();
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Rect RectTransform::rect() const {
    Vector2 parentSize = ParentSize();
    // Stretched anchors add their share of the parent: anchors 0 to 1 in a width of 800 with
    // sizeDelta -20 give 780.
    Vector2 size(sizeDelta.x + (anchorMax.x - anchorMin.x) * parentSize.x,
                 sizeDelta.y + (anchorMax.y - anchorMin.y) * parentSize.y);
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
    Vector2 parentSize = ParentSize();
    // Solves the sum in rect() for sizeDelta: a width of 300 with anchors 0 to 1 in a parent of
    // 800 gives -500.
    if (horizontal)
        sizeDelta.x = size - (anchorMax.x - anchorMin.x) * parentSize.x;
    else
        sizeDelta.y = size - (anchorMax.y - anchorMin.y) * parentSize.y;
}

}  // namespace engine
