#pragma once
// Base of the controls a player operates (Button, Toggle, Slider): whether the control takes
// input now. It does when it is interactable, enabled, on an active object, and no enabled
// canvas group above it (up to one that ignores its parents) switches interaction off. A
// control takes the presses of the pointer over it (so a press on a button in a list that
// scrolls goes to the button) and knows while it is held down.
#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;

    bool IsInteractable() const;
    // Held down by a pointer now.
    bool IsPressed() const { return pressed_ && IsInteractable(); }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnDisable() override { pressed_ = false; }

    template <class V>
    void Fields(V& v) {
        v("interactable", interactable);
    }

private:
    bool pressed_ = false;
};

}  // namespace engine
