/*
 * Rebuilds the layout of content-size fitters at once, either for this component's own object when
 * it starts or for an object passed by the caller.
 */
#include "armory/RebuildLayoutUtil.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/lua/Error.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutRebuilder.h"

void RebuildLayoutUtil::RefreshNow(engine::GameObject* obj) {
    if (!obj) throw engine::lua::Error("RebuildLayoutUtil.RefreshNow: needs a scene object");
    std::vector<engine::ContentSizeFitter*> fitters = obj->GetComponentsInChildren<engine::ContentSizeFitter>();
    // Walking the list backwards relies on it naming parents before their children.
    for (auto it = fitters.rbegin(); it != fitters.rend(); ++it)
        if (auto* rect = dynamic_cast<engine::RectTransform*>((*it)->transform()))
            engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

void RebuildLayoutUtil::Start() { RefreshNow(gameObject()); }
