/*
 * Passes each drag's delta to the script's handler through _dragCall, if one is set.
 */
#include "launch/InputBehaviour.h"

void InputBehaviour::OnDrag(engine::PointerEventData& eventData) {
    if (!onDragEvent) return;
    engine::Vector2 delta = eventData.delta;
    _dragCall([&] { onDragEvent(delta); });
}
