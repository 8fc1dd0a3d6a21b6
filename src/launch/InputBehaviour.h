#pragma once
// A drag-input relay on a UI element: on every drag over it, the script's `onDragEvent` hears the
// pointer's movement since the previous drag event (screen pixels). A failing handler is logged
// (once while it keeps failing the same way) and the drag goes on.
#include <functional>

#include "engine/core/Component.h"
#include "engine/lua/Value.h"
#include "engine/math/Vector.h"
#include "engine/ui/EventHandlers.h"
#include "launch/ScriptCall.h"

// The delegate type of the relay's handler.
using OnDargEvent = std::function<void(engine::Vector2 delta)>;

class InputBehaviour : public engine::Behaviour, public engine::IDragHandler {
public:
    // Set by the scripts (a Lua function); empty: drags are ignored.
    OnDargEvent onDragEvent;
    // The Lua function behind onDragEvent when a script set it, as the script reads it back.
    engine::lua::Function onDragEventFunction;

    void OnDrag(engine::PointerEventData& eventData) override;

private:
    ScriptCall _dragCall{"InputBehaviour onDragEvent"};
};
