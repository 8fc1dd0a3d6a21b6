/*
 * Sets the rectangle's size along one axis, 0 for horizontal and 1 for vertical, to what
 * LayoutUtility reports; a transform that is not a RectTransform is left alone.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/RectTransform.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {

void ContentSizeFitter::Fit(int axis) {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) return;
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::MinSize)
        rt->SetSizeWithCurrentAnchors(axis == 0, LayoutUtility::GetMinSize(*rt, axis));
    else if (mode == FitMode::PreferredSize)
        rt->SetSizeWithCurrentAnchors(axis == 0, LayoutUtility::GetPreferredSize(*rt, axis));
}

}  // namespace engine
