#pragma once
// Rows and columns: children side by side (HorizontalLayoutGroup) or one below the other
// (VerticalLayoutGroup), `spacing` apart.
//
// Along the group's axis each child gets a size between its minimum and preferred size (by how
// much room the group has between its children's total minimum and total preferred size), plus a
// share of any room left over in proportion to its flexible size. Across the axis each child
// fills the group's inner size, within its minimum and (unless flexible) its preferred size.
// With childControlWidth/Height off the group leaves the child's own size alone and only
// places it (aligned within the space it would have had). childForceExpand makes every child
// at least flexible 1. childScale counts a child's local scale into the sizes.
#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childScaleWidth = false;
    bool childScaleHeight = false;
    // Places the children last to first along the axis.
    bool reverseArrangement = false;

    template <class V>
    void Fields(V& v) {
        LayoutGroup::Fields(v);
        v("spacing", spacing);
        v("childForceExpandWidth", childForceExpandWidth);
        v("childForceExpandHeight", childForceExpandHeight);
        v("childControlWidth", childControlWidth);
        v("childControlHeight", childControlHeight);
        v("childScaleWidth", childScaleWidth);
        v("childScaleHeight", childScaleHeight);
        v("reverseArrangement", reverseArrangement);
    }

protected:
    // Totals of the children's sizes along `axis` (0 horizontal); `isVertical` says the group's
    // own direction.
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    struct ChildSizes {
        float min, preferred, flexible;
    };
    ChildSizes GetChildSizes(const RectTransform& child, int axis, bool controlSize, bool forceExpand) const;
    float ChildScale(const RectTransform& child, int axis) const;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

}  // namespace engine
