#pragma once
// Pointer events and the interfaces behaviours implement to receive them. The event system
// (EventSystem.h) finds the widget under the pointer and sends each event to the nearest object
// at or above it that has an enabled behaviour implementing the event's interface:
//
//   class Knob : public engine::Behaviour, public engine::IDragHandler {
//       void OnDrag(engine::PointerEventData& e) override { Turn(e.delta.x); }
//   };
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/math/Vector.h"

namespace engine {

// What a pointer ray hit: a widget (its object), its canvas's sorting order and its place in
// the draw order (higher is nearer the viewer).
struct RaycastResult {
    Ref<GameObject> gameObject;
    int sortingOrder = 0;
    int depth = 0;
    Vector2 screenPosition;
    bool isValid() const { return gameObject.alive(); }
};

class PointerEventData {
public:
    enum class InputButton : int32_t { Left = 0, Right = 1, Middle = 2 };

    int pointerId = 0;
    InputButton button = InputButton::Left;
    // Where the pointer is now, in screen pixels from the lower left.
    Vector2 position;
    // In drag events: the movement since the previous drag event (since the press for the
    // first one); in other events the movement since the previous event of this pointer.
    Vector2 delta;
    Vector2 pressPosition;
    // Presses in a row on the same object, each within 0.3 s (real time) of the last.
    int clickCount = 0;
    double clickTime = 0;
    // Whether a drag begins only once the pointer moved the event system's drag threshold from
    // where it was pressed; a handler of the potential drag may switch it off (a slider
    // follows the pointer at once).
    bool useDragThreshold = true;
    bool dragging = false;
    // Whether releasing over the pressed object still clicks it (false once a drag took over).
    bool eligibleForClick = false;

    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // The object under the pointer when it was pressed.
    Ref<GameObject> rawPointerPress;
    // The object that took the press (a press or click handler), and the one that takes drags.
    Ref<GameObject> pointerPress;
    Ref<GameObject> pointerDrag;

    // A handler may mark the event as dealt with; the event system does not look at it.
    void Use() { used_ = true; }
    bool used() const { return used_; }
    void Reset() { used_ = false; }

private:
    bool used_ = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
// Right after a press, on the object that would take a drag.
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
// On the object under the pointer where a drag ends.
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& eventData) = 0;
};

}  // namespace engine
