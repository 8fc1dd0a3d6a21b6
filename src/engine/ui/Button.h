#pragma once
// A clickable control. Nothing is drawn; a player's tap, a tool or a test presses it with
// Press(), which raises onClick when the button can take input: enabled, on an active object,
// interactable, and not under a canvas group that blocks input.
#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Behaviour {
public:
    bool interactable = true;
    UiEvent onClick;

    // Whether a press would reach onClick now.
    bool IsInteractable() const;
    // Raises onClick if the button can take input; false when it cannot.
    bool Press();

    template <class V>
    void Fields(V& v) {
        v("interactable", interactable);
        v("onClick", onClick);
    }
};

}  // namespace engine
