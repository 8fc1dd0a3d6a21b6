#pragma once
// Pointer input for the UI. The player or a test drives a pointer (a finger or the mouse) with
// PointerDown / PointerMove / PointerUp at screen points (pixels from the lower left); each call
// is handled at once:
//
// - Hit-testing: every graphic under a screen-space canvas with a GraphicRaycaster that lets the
//   ray stop (Graphic::Raycast) is a hit; the topmost one counts (highest canvas sorting order,
//   then latest in draw order).
// - Down: the press goes to the nearest object at or above the hit that handles presses (or, if
//   none, clicks); the object that handles drags is chosen now too.
// - Move: once the pointer has moved pixelDragThreshold pixels from the press, that drag object
//   gets OnBeginDrag (the pressed object then gets its OnPointerUp, and no click follows unless
//   it is the drag object itself); from then on every move sends it OnDrag with the movement
//   since the previous drag event.
// - Up: the pressed object gets OnPointerUp and, when the pointer is still over it and no drag
//   took over, OnPointerClick; a drag ends with OnDrop on the object under the pointer and
//   OnEndDrag on the drag object.
//
// An event goes to every enabled behaviour of the receiving object that implements its
// interface; one that throws is logged and the others still run. The engine's Input sees the
// pointer too (mouse position, button 0, touch count).
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ExecuteEvents.h"

namespace engine {

class EventSystem : public Behaviour {
public:
    // The first active, enabled event system in the loaded scenes; null when there is none.
    static EventSystem* current();

    // Pixels a pressed pointer must move before a drag begins.
    int pixelDragThreshold = 10;

    void PointerDown(Vector2 screenPosition, int pointerId = 0);
    void PointerMove(Vector2 screenPosition, int pointerId = 0);
    // Moves the pointer to the point first when it is elsewhere.
    void PointerUp(Vector2 screenPosition, int pointerId = 0);
    // A press and release at one point.
    void Tap(Vector2 screenPosition, int pointerId = 0);
    // A press at `from`, `steps` moves evenly to `to` (at least one), and a release there.
    void Drag(Vector2 from, Vector2 to, int steps = 5, int pointerId = 0);

    // Every hit at the point, topmost first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPosition) const;
    // The topmost object at the point that catches rays, or null.
    GameObject* ObjectAt(Vector2 screenPosition) const;
    // Whether a pressed pointer (any, for -1) is over a UI object.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // A pressed pointer's event data, or null when that pointer is not pressed.
    const PointerEventData* GetPointerData(int pointerId) const;

    // Forgets the pressed pointers without sending anything.
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("pixelDragThreshold", pixelDragThreshold);
    }

private:
    struct Pointer {
        PointerEventData data;
        // Where the last drag event was (the press point before the first one).
        Vector2 lastDragPosition;
    };
    // Refuses pointer input sent from inside a pointer event (it would change the state the
    // event is being sent from).
    bool Refuse(const char* what) const;
    // The pressed pointer, or null after noting where the unpressed one now is.
    Pointer* Pressed(int pointerId, Vector2 screenPosition);
    void Move(Pointer& p, Vector2 screenPosition);
    void Release(int pointerId);
    void SyncInput() const;

    std::map<int, Pointer> pointers_;
    Vector2 hoverPosition_;
    bool dispatching_ = false;
    // The last press, for counting clicks in a row.
    Ref<GameObject> lastPress_;
    double lastPressTime_ = -1;
    int lastClickCount_ = 0;
};

// Lets the event system hit-test the graphics of the canvas on the same object; a canvas
// without an enabled one takes no pointer input (its widgets let rays pass).
class GraphicRaycaster : public Behaviour {};

}  // namespace engine
