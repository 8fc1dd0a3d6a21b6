#pragma once
// A clickable control. Nothing is drawn; a tap on it (a pointer pressed and released over it,
// EventSystem.h), a tool or a test presses it, which raises onClick when the button can take
// input (Selectable.h).
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent onClick;

    // Raises onClick if the button can take input; false when it cannot.
    bool Press();
    void OnPointerClick(PointerEventData& eventData) override;

    template <class V>
    void Fields(V& v) {
        Selectable::Fields(v);
        v("onClick", onClick);
    }
};

}  // namespace engine
