/*
 * Holds what the concrete layout groups share: collecting the children, storing the totals that
 * the layout element getters report, and turning a distance from the group's edge into a child's
 * anchors and position. Subclasses fill the totals for an axis first and then place the children
 * in rectChildren_, which stays as collected until the next horizontal calculation.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"

namespace engine {

namespace {

bool IgnoresLayout(const GameObject& go) {
    for (const auto& c : go.components()) {
        auto* ignorer = dynamic_cast<const ILayoutIgnorer*>(c.get());
        // Dead components have no say, and the check below also skips disabled behaviours; one
        // active ignorer is enough to leave the object out.
        if (!ignorer || c->IsDead()) continue;
        auto* b = dynamic_cast<const Behaviour*>(c.get());
        if ((!b || b->isActiveAndEnabled()) && ignorer->ignoreLayout()) return true;
    }
    return false;
}

float& Along(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

RectTransform* LayoutGroup::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void LayoutGroup::CalculateLayoutInputHorizontal() {
    rectChildren_.clear();
    Transform* t = transform();
    if (!t) return;
    for (int i = 0; i < t->childCount(); ++i) {
        auto* child = dynamic_cast<RectTransform*>(t->GetChild(i));
        if (child && child->gameObject()->activeInHierarchy() && !IgnoresLayout(*child->gameObject()))
            rectChildren_.push_back(child);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    Along(totalMin_, axis) = min;
    Along(totalPreferred_, axis) = preferred;
    Along(totalFlexible_, axis) = flexible;
}

float LayoutGroup::RectSize(int axis) const {
    RectTransform* rt = rectTransform();
    if (!rt) return 0;
    Rect r = rt->rect();
    return axis == 0 ? r.width : r.height;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + PaddingAlong(axis);
    float surplus = RectSize(axis) - required;
    // Size 200 with padding 10 on both sides and content of 100 leaves 80; alignment 0.5 starts at
    // 10 + 40 = 50. If the content is too large the surplus is negative, and the same alignment
    // spreads the overflow to both sides.
    return PaddingBefore(axis) + surplus * AlignmentOnAxis(childAlignment, axis);
}

void LayoutGroup::SetChildPositionAlongAxis(RectTransform& child, int axis, float pos, float scale) {
    float size = axis == 0 ? child.sizeDelta.x : child.sizeDelta.y;
    SetChildAlongAxis(child, axis, pos, size, scale);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size, float scale) {
    // Anchored at the group's left (x = 0) or top (y = 1) edge, so the position counts from it.
    Along(child.anchorMin, axis) = axis == 0 ? 0.0f : 1.0f;
    Along(child.anchorMax, axis) = axis == 0 ? 0.0f : 1.0f;
    Along(child.sizeDelta, axis) = size;
    // The position is that of the pivot, and y grows upwards, hence the minus signs. With pos 10,
    // size 100, pivot 0.5 and scale 1, x becomes 60 and y -60. Starting from the current position
    // keeps the other axis unchanged.
    Vector2 p = child.anchoredPosition();
    Along(p, axis) = axis == 0 ? pos + size * child.pivot.x * scale : -pos - size * (1.0f - child.pivot.y) * scale;
    child.set_anchoredPosition(p);
}

}  // namespace engine
