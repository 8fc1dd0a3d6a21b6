#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Button::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // The nearest enabled group decides, taking the groups above it into account.
    for (GameObject* go = gameObject(); go; go = go->Parent())
        for (CanvasGroup* g : go->GetComponents<CanvasGroup>())
            if (g->enabled()) return g->IsInteractable();
    return true;
}

bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace engine
