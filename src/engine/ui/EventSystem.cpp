/*
 * Turns pointer calls into events sent to UI objects, all within the call. A press makes an entry
 * in pointers_, moves update it and a release takes it out, so an id in that map is a pressed
 * pointer. Each of these steps hit-tests the canvases afresh, stores the top hit in the event data
 * and hands that data to the handlers. Handlers run under a DispatchGuard, which makes pointer
 * calls from inside them be refused, and SyncInput then passes the resulting state to Input.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

constexpr double kClickInterval = 0.3;

// Marks a dispatch for the length of a scope, also when it is left early. The destructor clears
// the flag rather than restoring it, so guards must not be nested: Move and Release take none and
// rely on their caller's.
struct DispatchGuard {
    bool& flag;
    explicit DispatchGuard(bool& f) : flag(f) { flag = true; }
    ~DispatchGuard() { flag = false; }
};

double Now() { return Engine::HasCurrent() ? Engine::Current().RealtimeSinceStartup() : 0.0; }

bool TakesRays(const Canvas& canvas) {
    for (GraphicRaycaster* r : canvas.gameObject()->GetComponents<GraphicRaycaster>())
        if (r->enabled()) return true;
    return false;
}

// Every graphic below the root canvas in draw order (parents before children, siblings in
// order), hit-tested; `depth` counts on across root canvases.
void CollectHits(GameObject& go, Vector2 point, int& depth, std::vector<RaycastResult>& out) {
    // An inactive object ends the walk here, so nothing below it is hit or takes a depth number.
    if (!go.activeInHierarchy()) return;
    for (const auto& c : go.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || c->IsDead()) continue;
        // Counted before the tests, so a graphic that is missed still uses up a number and depth
        // stays the place in the draw order.
        int d = depth++;
        Canvas* canvas = g->canvas();
        // The raycaster is looked for on the graphic's own canvas, which may differ from the root
        // the walk began at.
        if (!canvas || !TakesRays(*canvas) || !g->Raycast(point)) continue;
        out.push_back({Ref<GameObject>(&go), canvas->renderSortingOrder(), d, point});
    }
    for (const auto& child : go.children()) CollectHits(*child, point, depth, out);
}

}  // namespace

EventSystem* EventSystem::current() {
    for (GameObject* root : ui_detail::LoadedRoots())
        for (EventSystem* e : root->GetComponentsInChildren<EventSystem>())
            if (e->isActiveAndEnabled()) return e;
    return nullptr;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPosition) const {
    std::vector<RaycastResult> hits;
    // Shared by the root canvases, so at equal sorting order a canvas visited later lies above an
    // earlier one. Nested canvases are skipped in the loop because the walk from their root
    // reaches them.
    int depth = 0;
    for (GameObject* root : ui_detail::LoadedRoots())
        for (Canvas* canvas : root->GetComponentsInChildren<Canvas>())
            if (canvas->isActiveAndEnabled() && canvas->isRootCanvas() && canvas->renderMode != RenderMode::WorldSpace)
                CollectHits(*canvas->gameObject(), screenPosition, depth, hits);
    // Sorting order decides before depth: hits with (order, depth) of (0, 5), (0, 7) and (1, 2)
    // come out as (1, 2), (0, 7), (0, 5).
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder > b.sortingOrder : a.depth > b.depth;
    });
    return hits;
}

GameObject* EventSystem::ObjectAt(Vector2 screenPosition) const {
    auto hits = RaycastAll(screenPosition);
    return hits.empty() ? nullptr : hits.front().gameObject.get();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    // Reads the hit stored by the pointer's last event without testing again; a hit whose object
    // has since died does not count.
    for (const auto& [id, p] : pointers_)
        if ((pointerId < 0 || id == pointerId) && p.data.pointerCurrentRaycast.isValid()) return true;
    return false;
}

const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

bool EventSystem::Refuse(const char* what) const {
    if (!dispatching_) return false;
    Log::Warning(std::string("EventSystem: ") + what + " sent from inside a pointer event is ignored");
    return true;
}

void EventSystem::PointerDown(Vector2 screenPosition, int pointerId) {
    if (Refuse("PointerDown")) return;
    // A second press of a pointer that is down ends the first one where it is.
    if (auto it = pointers_.find(pointerId); it != pointers_.end()) {
        DispatchGuard guard(dispatching_);
        Release(pointerId);
    }
    // Shared ownership keeps this flag readable after a handler has ended the event system; the
    // checks below then stop any further events.
    std::shared_ptr<ObjectLife> life = this->life();
    Pointer& p = pointers_[pointerId];
    PointerEventData& d = p.data;
    d.pointerId = pointerId;
    d.position = d.pressPosition = p.lastDragPosition = screenPosition;
    d.eligibleForClick = true;
    auto hits = RaycastAll(screenPosition);
    d.pointerCurrentRaycast = d.pointerPressRaycast = hits.empty() ? RaycastResult{} : hits.front();
    GameObject* hit = d.pointerCurrentRaycast.gameObject.get();
    {
        DispatchGuard guard(dispatching_);
        // The press object, click count and drag object are filled in only after this call, so an
        // OnPointerDown handler sees them at their defaults.
        GameObject* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            hit, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        if (!life->alive) return;
        if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
        double now = Now();
        // Each press is timed against the one before it, not the first of the row: presses on one
        // object at 0, 0.2 and 0.4 s count 1, 2, 3, and one at 0.8 s starts again at 1. A press
        // that no object takes counts 1.
        lastClickCount_ = press && press == lastPress_.get() && now - lastPressTime_ < kClickInterval ? lastClickCount_ + 1 : 1;
        lastPress_ = Ref<GameObject>(press);
        lastPressTime_ = now;
        d.clickCount = lastClickCount_;
        d.clickTime = now;
        d.pointerPress = Ref<GameObject>(press);
        d.rawPointerPress = Ref<GameObject>(hit);
        d.pointerDrag = Ref<GameObject>(ExecuteEvents::GetEventHandler<IDragHandler>(hit));
        // Sent before any move is handled, so a handler that switches useDragThreshold off affects
        // this very press.
        if (d.pointerDrag)
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(
                d.pointerDrag.get(), [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
        if (!life->alive) return;
    }
    SyncInput();
}

EventSystem::Pointer* EventSystem::Pressed(int pointerId, Vector2 screenPosition) {
    auto it = pointers_.find(pointerId);
    // Null tells the caller there is nothing more to do: a hover changes only what Input sees and
    // sends no event.
    if (it != pointers_.end()) return &it->second;
    // A pointer that is not pressed only moves (the mouse hovering).
    hoverPosition_ = screenPosition;
    SyncInput();
    return nullptr;
}

void EventSystem::PointerMove(Vector2 screenPosition, int pointerId) {
    if (Refuse("PointerMove")) return;
    Pointer* p = Pressed(pointerId, screenPosition);
    if (!p) return;
    std::shared_ptr<ObjectLife> life = this->life();
    {
        DispatchGuard guard(dispatching_);
        Move(*p, screenPosition);
    }
    if (life->alive) SyncInput();
}

void EventSystem::Move(Pointer& p, Vector2 screenPosition) {
    std::shared_ptr<ObjectLife> life = this->life();
    PointerEventData& d = p.data;
    d.delta = screenPosition - d.position;
    d.position = screenPosition;
    auto hits = RaycastAll(screenPosition);
    d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    if (d.pointerDrag && !d.dragging) {
        float threshold = static_cast<float>(std::max(pixelDragThreshold, 0));
        // Squared lengths are compared, and reaching the threshold is enough: with 10 pixels, a
        // move of (6, 8) from the press gives 100 >= 100 and begins the drag.
        if (!d.useDragThreshold || (screenPosition - d.pressPosition).sqrMagnitude() >= threshold * threshold) {
            ExecuteEvents::Execute<IBeginDragHandler>(d.pointerDrag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
            if (!life->alive) return;
            // Set after OnBeginDrag, whose handlers still see dragging as false. The first OnDrag
            // follows in this same call.
            d.dragging = true;
            // A drag takes over from the press: the pressed object lets go and is not clicked.
            if (d.pointerPress != d.pointerDrag) {
                ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                if (!life->alive) return;
                d.eligibleForClick = false;
                // Cleared so that Release does not send this object a second OnPointerUp.
                d.pointerPress.reset();
                d.rawPointerPress.reset();
            }
        }
    }
    if (d.dragging && d.pointerDrag) {
        // Replaces the per-event delta, so the pixels spent reaching the threshold are not lost.
        // Pressed at x = 100 and moved to 104, 108 and 112 with a threshold of 10, the first
        // OnDrag gets 12, not 4.
        d.delta = screenPosition - p.lastDragPosition;
        p.lastDragPosition = screenPosition;
        ExecuteEvents::Execute<IDragHandler>(d.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(d); });
    }
}

void EventSystem::PointerUp(Vector2 screenPosition, int pointerId) {
    if (Refuse("PointerUp")) return;
    Pointer* p = Pressed(pointerId, screenPosition);
    if (!p) return;
    std::shared_ptr<ObjectLife> life = this->life();
    {
        DispatchGuard guard(dispatching_);
        // Without a change of position no Move is made, so a tap on a control that has
        // useDragThreshold off does not begin a drag.
        if (!(p->data.position == screenPosition)) Move(*p, screenPosition);
        if (!life->alive) return;
        Release(pointerId);
    }
    if (life->alive) SyncInput();
}

void EventSystem::Release(int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    // Taken out first: the handlers below may press again (from a later call) or end the system.
    Pointer p = std::move(it->second);
    pointers_.erase(it);
    // Once no pointer is pressed, SyncInput reports this point, which leaves the mouse where it
    // was released.
    hoverPosition_ = p.data.position;
    std::shared_ptr<ObjectLife> life = this->life();
    PointerEventData& d = p.data;
    d.delta = {};
    auto hits = RaycastAll(d.position);
    d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    GameObject* over = d.pointerCurrentRaycast.gameObject.get();
    ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    if (!life->alive) return;
    // Click handlers are compared, not the objects hit: pressing a button's label and releasing
    // over its background both lead to the button.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    if (d.pointerPress && d.pointerPress.get() == clickHandler && d.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(clickHandler, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    } else if (d.pointerDrag && d.dragging) {
        // Reached only when no click was sent. A drag on the pressed object itself that ends over
        // it is a click without a drop, and still gets OnEndDrag below.
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(d); });
    }
    if (!life->alive) return;
    if (d.pointerDrag && d.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
}

void EventSystem::Tap(Vector2 screenPosition, int pointerId) {
    PointerDown(screenPosition, pointerId);
    PointerUp(screenPosition, pointerId);
}

void EventSystem::Drag(Vector2 from, Vector2 to, int steps, int pointerId) {
    steps = std::max(steps, 1);
    PointerDown(from, pointerId);
    // Counts from 1 because the press already covered `from`: 0 to 100 in 5 steps moves to 20, 40,
    // 60, 80 and 100.
    for (int i = 1; i <= steps; ++i)
        PointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)), pointerId);
    PointerUp(to, pointerId);
}

void EventSystem::OnDisable() {
    pointers_.clear();
    // With the map now empty, this reports the button as up and no touches, so Input does not keep
    // a press that has been forgotten.
    SyncInput();
}

void EventSystem::SyncInput() const {
    Vector2 at = hoverPosition_;
    // The map is ordered by id, so with several pointers pressed the lowest id gives the mouse
    // position. Any pressed pointer holds Mouse0 down, whatever its button field says.
    if (!pointers_.empty()) at = pointers_.begin()->second.data.position;
    Input::SetMousePosition(Vector3(at));
    Input::SetKey(KeyCode::Mouse0, !pointers_.empty());
    Input::SetTouchCount(static_cast<int>(pointers_.size()));
}

}  // namespace engine
