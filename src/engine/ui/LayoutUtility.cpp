/*
 * Works out one size figure for an object by letting its layout elements compete by priority. The
 * three size getters pick the width or height property for the axis and pass it to
 * GetLayoutProperty, which does the choosing.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>
#include <climits>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

float LayoutUtility::GetLayoutProperty(const RectTransform& rect, float (*property)(const ILayoutElement&),
                                       float defaultValue) {
    float value = defaultValue;
    int bestPriority = INT_MIN;
    GameObject* go = rect.gameObject();
    if (!go) return value;
    for (const auto& c : go->components()) {
        auto* element = dynamic_cast<const ILayoutElement*>(c.get());
        if (!element || c->IsDead()) continue;
        if (auto* b = dynamic_cast<const Behaviour*>(c.get()); b && !b->isActiveAndEnabled()) continue;
        int priority = element->layoutPriority();
        if (priority < bestPriority) continue;
        float v = property(*element);
        // Skipped before bestPriority is raised, so an element without an opinion does not hide
        // lower ones: with -1 at priority 1 and 40 at priority 0 the result is 40.
        if (!(v >= 0)) continue;  // no opinion (also NaN)
        // A higher priority replaces the value even with a smaller one: 30 and 50 at priority 0
        // give 50, and a 20 at priority 1 then makes it 20.
        if (priority > bestPriority) {
            value = v;
            bestPriority = priority;
        } else {
            value = std::max(value, v);
        }
    }
    return value;
}

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    return axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0)
                     : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    float preferred = axis == 0
                          ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0)
                          : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0);
    // The two properties are chosen separately and may come from different elements, so the
    // preferred size can come out smaller: minimum 80 and preferred 50 give 80.
    return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0)
                     : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}

}  // namespace engine
