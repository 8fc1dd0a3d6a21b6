/*
 * Answers whether a control takes input, and keeps the pressed state from left button events.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

// The search begins at the control's own object, and disabled groups are passed over.
bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // The nearest enabled group decides, taking the groups above it into account.
    for (GameObject* go = gameObject(); go; go = go->Parent())
        for (CanvasGroup* g : go->GetComponents<CanvasGroup>())
            if (g->enabled()) return g->IsInteractable();
    return true;
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button == PointerEventData::InputButton::Left && IsInteractable()) pressed_ = true;
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    // Not tied to IsInteractable, so a control switched off during a press still lets go on
    // release.
    if (eventData.button == PointerEventData::InputButton::Left) pressed_ = false;
}

}  // namespace engine
