/*
 * Decides whether a pointer ray stops at a widget, testing its own flags, then its rectangle, then
 * the canvas groups from its object up through the parents.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void Graphic::set_rendererAlpha(float alpha) { rendererAlpha_ = std::isnan(alpha) ? 0.0f : Mathf::Clamp01(alpha); }

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const { return Canvas::Of(gameObject()); }

bool CanvasGroupsBlockRaycasts(const GameObject* go) {
    for (; go; go = go->Parent()) {
        bool stop = false;
        for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!g->blocksRaycasts) return false;
            // Only noted here, so the object's remaining groups are still checked: one that lets
            // rays through wins over one that ignores its parents, whatever their component order.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return true;
}

bool Graphic::Raycast(Vector2 screenPoint) const {
    if (!raycastTarget || !isActiveAndEnabled()) return false;
    RectTransform* rt = rectTransform();
    if (!rt || !RectTransformUtility::RectangleContainsScreenPoint(*rt, screenPoint)) return false;
    return CanvasGroupsBlockRaycasts(gameObject());
}

}  // namespace engine
