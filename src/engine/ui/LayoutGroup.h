#pragma once
// Base of the layout groups: places the object's active child rectangles (those not ignoring
// layout) inside its own rectangle less its padding, aligned by childAlignment. As a layout
// element it asks for the size its children need. Children placed by a group are anchored to
// the group's upper left corner.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class RectTransform;

class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutGroup {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Collects the children to lay out; subclasses then compute their sizes.
    void CalculateLayoutInputHorizontal() override;
    float minWidth() const override { return totalMin_.x; }
    float preferredWidth() const override { return totalPreferred_.x; }
    float flexibleWidth() const override { return totalFlexible_.x; }
    float minHeight() const override { return totalMin_.y; }
    float preferredHeight() const override { return totalPreferred_.y; }
    float flexibleHeight() const override { return totalFlexible_.y; }
    int layoutPriority() const override { return 0; }

    // The children laid out by the last pass.
    const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }

    template <class V>
    void Fields(V& v) {
        v("padding", padding);
        v("childAlignment", childAlignment);
    }

protected:
    RectTransform* rectTransform() const;
    float GetTotalMinSize(int axis) const { return axis == 0 ? totalMin_.x : totalMin_.y; }
    float GetTotalPreferredSize(int axis) const { return axis == 0 ? totalPreferred_.x : totalPreferred_.y; }
    float GetTotalFlexibleSize(int axis) const { return axis == 0 ? totalFlexible_.x : totalFlexible_.y; }
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    // The padding before the content along the axis plus the share of the free space that the
    // alignment puts there, for content needing `requiredSpaceWithoutPadding`.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float PaddingAlong(int axis) const { return static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical()); }
    float PaddingBefore(int axis) const { return static_cast<float>(axis == 0 ? padding.left : padding.top); }
    float RectSize(int axis) const;

    // Places a child `pos` units from the group's left (axis 0) or top (axis 1) edge, keeping
    // its size, or giving it `size`; the child's own scale along the axis is `scale`.
    static void SetChildPositionAlongAxis(RectTransform& child, int axis, float pos, float scale);
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size, float scale);

    std::vector<RectTransform*> rectChildren_;

private:
    Vector2 totalMin_, totalPreferred_, totalFlexible_;
};

}  // namespace engine
