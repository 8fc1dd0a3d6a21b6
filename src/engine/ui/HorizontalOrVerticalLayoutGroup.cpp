/*
 * Sizes and places children in a line, with one pair of methods serving both directions and both
 * axes. CalcAlongAxis stores the group's minimum, preferred and flexible totals, and
 * SetChildrenAlongAxis compares them with the group's real size to share out the room. Both get a
 * child's sizes from GetChildSizes, so the totals and the placement agree. For each axis the
 * calculation must run before the placement, and the horizontal calculation before everything
 * else, since it collects the children.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/core/RectTransform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {

float HorizontalOrVerticalLayoutGroup::ChildScale(const RectTransform& child, int axis) const {
    bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    if (!useScale) return 1.0f;
    return axis == 0 ? child.localScale().x : child.localScale().y;
}

HorizontalOrVerticalLayoutGroup::ChildSizes HorizontalOrVerticalLayoutGroup::GetChildSizes(
    const RectTransform& child, int axis, bool controlSize, bool forceExpand) const {
    ChildSizes s{};
    if (controlSize) {
        s.min = LayoutUtility::GetMinSize(child, axis);
        s.preferred = LayoutUtility::GetPreferredSize(child, axis);
        s.flexible = LayoutUtility::GetFlexibleSize(child, axis);
    } else {
        // Minimum and preferred are equal here, so the interpolation during placement leaves the
        // child's size as it is.
        s.min = axis == 0 ? child.sizeDelta.x : child.sizeDelta.y;
        s.preferred = s.min;
        s.flexible = 0;
    }
    if (forceExpand) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float combinedPadding = PaddingAlong(axis);
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True across the group's direction: axis 0 of a vertical group or axis 1 of a horizontal one.
    // There the largest child decides; along the direction the sizes add up.
    bool alongOtherAxis = isVertical != (axis == 1);
    for (RectTransform* child : rectChildren_) {
        ChildSizes s = GetChildSizes(*child, axis, controlSize, forceExpand);
        float scale = ChildScale(*child, axis);
        if (alongOtherAxis) {
            totalMin = std::max(s.min * scale + combinedPadding, totalMin);
            totalPreferred = std::max(s.preferred * scale + combinedPadding, totalPreferred);
            totalFlexible = std::max(s.flexible, totalFlexible);
        } else {
            totalMin += s.min * scale + spacing;
            totalPreferred += s.preferred * scale + spacing;
            totalFlexible += s.flexible;
        }
    }
    // The loop adds a spacing after each child, one more than there are gaps. Padding 10, minimums
    // 50 and 30 and spacing 5 give 10 + 55 + 35 - 5 = 95.
    if (!alongOtherAxis && !rectChildren_.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    float size = RectSize(axis);
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float alignment = AlignmentOnAxis(childAlignment, axis);
    bool alongOtherAxis = isVertical != (axis == 1);
    size_t count = rectChildren_.size();
    auto childAt = [&](size_t i) -> RectTransform& {
        return *rectChildren_[reverseArrangement ? count - 1 - i : i];
    };

    if (alongOtherAxis) {
        float innerSize = size - PaddingAlong(axis);
        for (size_t i = 0; i < count; ++i) {
            RectTransform& child = childAt(i);
            ChildSizes s = GetChildSizes(child, axis, controlSize, forceExpand);
            float scale = ChildScale(child, axis);
            // With inner size 180, minimum 50 and preferred 100, an inflexible child gets 100 and
            // a flexible one 180. The inner std::max keeps the upper bound from falling below the
            // minimum, which std::clamp requires.
            float required = std::clamp(innerSize, s.min, std::max(s.min, s.flexible > 0 ? size : s.preferred));
            float start = GetStartOffset(axis, required * scale);
            if (controlSize) {
                SetChildAlongAxis(child, axis, start, required, scale);
            } else {
                float own = axis == 0 ? child.sizeDelta.x : child.sizeDelta.y;
                // The child keeps its size and is aligned in its slot: a slot of 100, an own size
                // of 60 and alignment 0.5 move it by 20.
                SetChildPositionAlongAxis(child, axis, start + (required - own) * alignment, scale);
            }
        }
        return;
    }

    float pos = PaddingBefore(axis);
    float flexibleShare = 0;
    float surplus = size - GetTotalPreferredSize(axis);
    // Room beyond the preferred total either moves the whole row by the alignment, when no child
    // is flexible, or is divided by flexible weight: 60 left over for weights 1 and 2 gives them
    // 20 and 40. GetStartOffset adds the padding itself, so it is taken off the total passed in.
    if (surplus > 0) {
        if (GetTotalFlexibleSize(axis) == 0)
            pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - PaddingAlong(axis));
        else
            flexibleShare = surplus / GetTotalFlexibleSize(axis);
    }
    float minToPreferred = 0;
    // Equal totals would divide by zero. Otherwise totals of 100 and 200 in a size of 150 give
    // 0.5, so a child with 40 and 80 gets 60. Below the minimum total the factor stays 0 and the
    // children overflow instead of shrinking further.
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minToPreferred =
            Mathf::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    for (size_t i = 0; i < count; ++i) {
        RectTransform& child = childAt(i);
        ChildSizes s = GetChildSizes(child, axis, controlSize, forceExpand);
        float scale = ChildScale(child, axis);
        float childSize = Mathf::LerpUnclamped(s.min, s.preferred, minToPreferred) + s.flexible * flexibleShare;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize, scale);
        } else {
            float own = axis == 0 ? child.sizeDelta.x : child.sizeDelta.y;
            SetChildPositionAlongAxis(child, axis, pos + (childSize - own) * alignment, scale);
        }
        // Advances by the slot, not by the child's own size, so a child that keeps its size still
        // takes up its share of the row.
        pos += childSize * scale + spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // Must come first: it refills rectChildren_, which CalcAlongAxis sums and the later passes
    // reuse.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

}  // namespace engine
