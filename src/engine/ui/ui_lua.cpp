// The UI widget models for scripts.
#include "engine/lua/Binder.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void RegisterUiLua(lua::Registry& r) {
    r.Class<CanvasGroup, Behaviour>("CanvasGroup")
        .Property("alpha", &CanvasGroup::alpha, &CanvasGroup::set_alpha)
        .Property("interactable", &CanvasGroup::interactable)
        .Property("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Property("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
        .Method("EffectiveAlpha", &CanvasGroup::EffectiveAlpha)
        .Method("IsInteractable", &CanvasGroup::IsInteractable);
}

}  // namespace engine
