// Pointer input: what is under the pointer, and where presses, clicks and drags go.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace ui_test {
namespace {

// Writes every pointer event it gets to a shared list, as "name:event".
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler {
public:
    std::vector<std::string>* log = nullptr;
    bool drags = true;

    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData& e) override { Add("click" + std::to_string(e.clickCount)); }
    void OnBeginDrag(PointerEventData&) override { Add("begin"); }
    void OnDrag(PointerEventData& e) override {
        Add("drag(" + std::to_string(static_cast<int>(e.delta.x)) + "," + std::to_string(static_cast<int>(e.delta.y)) +
            ")");
    }
    void OnEndDrag(PointerEventData&) override { Add("end"); }
    void OnDrop(PointerEventData&) override { Add("drop"); }

private:
    void Add(const std::string& what) { log->push_back(gameObject()->name() + ":" + what); }
};

// Only clicks, or only drags (a list that scrolls).
class ClickOnly : public Behaviour, public IPointerClickHandler {
public:
    std::vector<std::string>* log = nullptr;
    void OnPointerClick(PointerEventData&) override { log->push_back(gameObject()->name() + ":click"); }
};
class DragOnly : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    std::vector<std::string>* log = nullptr;
    void OnBeginDrag(PointerEventData&) override { log->push_back(gameObject()->name() + ":begin"); }
    void OnDrag(PointerEventData& e) override {
        log->push_back(gameObject()->name() + ":drag(" + std::to_string(static_cast<int>(e.delta.x)) + ")");
    }
    void OnEndDrag(PointerEventData&) override { log->push_back(gameObject()->name() + ":end"); }
};

class PointerInputTest : public UiTest {
protected:
    Recorder* Recording(const std::string& name, Vector2 lowerLeft, Vector2 size, RectTransform* parent = nullptr) {
        Image* image = Panel(name, parent, lowerLeft, size);
        auto* r = image->gameObject()->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }
    std::vector<std::string> log;
};

using Events = std::vector<std::string>;

TEST_F(PointerInputTest, DragDeltasGoToTheElementThatWasUnderThePointer) {
    Recording("Left", {0, 0}, {200, 200});
    Recording("Right", {200, 0}, {200, 200});
    events->PointerDown({100, 100});
    events->PointerMove({104, 100});  // within the drag threshold: nothing yet
    events->PointerMove({130, 100});  // begins the drag; the first delta counts from the press
    events->PointerMove({250, 110});  // over Right now, still Left's drag
    events->PointerMove({260, 90});
    events->PointerUp({300, 90});  // released over Right: it gets the drop
    EXPECT_EQ(log, (Events{"Left:down", "Left:begin", "Left:drag(30,0)", "Left:drag(120,10)", "Left:drag(10,-20)",
                           "Left:drag(40,0)", "Left:up", "Right:drop", "Left:end"}));
}

TEST_F(PointerInputTest, ATapClicksTheTopmostElementThatCatchesRays) {
    auto* back = Recording("Back", {0, 0}, {400, 400});
    auto* front = Recording("Front", {100, 100}, {100, 100});
    // Nested below Front's parent: a child is drawn over its parent.
    auto* label = Panel("Label", static_cast<RectTransform*>(front->transform()), {0, 0}, {50, 50});
    events->Tap({120, 120});
    EXPECT_EQ(log, (Events{"Front:down", "Front:up", "Front:click1"}));
    EXPECT_EQ(events->ObjectAt({120, 120}), label->gameObject());

    // A label that lets rays through, or a group that does, uncovers what lies below.
    log.clear();
    label->raycastTarget = false;
    auto* group = front->gameObject()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    events->Tap({120, 120});
    EXPECT_EQ(log, (Events{"Back:down", "Back:up", "Back:click1"}));
    EXPECT_EQ(events->RaycastAll({120, 120}).size(), 1u);

    // A higher canvas is above the first one whatever the hierarchy says.
    log.clear();
    auto* overlay = GameObject::Create("Overlay", true);
    overlay->AddComponent<Canvas>()->sortingOrder = 5;
    overlay->AddComponent<GraphicRaycaster>();
    Recording("Popup", {0, 0}, {50, 50}, static_cast<RectTransform*>(overlay->transform()));
    back->transform()->SetAsLastSibling();
    events->Tap({10, 10});
    EXPECT_EQ(log, (Events{"Popup:down", "Popup:up", "Popup:click1"}));

    // A canvas without a raycaster takes no input; nothing under the point clicks nothing.
    log.clear();
    overlay->GetComponent<GraphicRaycaster>()->set_enabled(false);
    events->Tap({10, 10});
    events->Tap({1000, 1000});
    EXPECT_EQ(log, (Events{"Back:down", "Back:up", "Back:click1"}));
}

TEST_F(PointerInputTest, ClicksNeedTheReleaseOverThePressedObjectAndNoDrag) {
    auto* list = Panel("List", nullptr, {0, 0}, {400, 400});
    list->gameObject()->AddComponent<DragOnly>()->log = &log;
    auto* item = Panel("Item", static_cast<RectTransform*>(list->transform()), {0, 0}, {100, 100});
    item->gameObject()->AddComponent<ClickOnly>()->log = &log;
    // The click handler is found above the hit caption.
    Panel("Caption", static_cast<RectTransform*>(item->transform()), {0, 0}, {100, 30});

    events->Tap({10, 10});
    EXPECT_EQ(log, (Events{"Item:click"}));
    // The list takes drags: once one begins the item's press is over, and no click follows,
    // also when the pointer comes back over the item.
    log.clear();
    events->PointerDown({10, 10});
    events->PointerMove({150, 10});
    events->PointerUp({10, 10});
    events->Drag({10, 10}, {50, 10}, 2);
    EXPECT_EQ(log, (Events{"List:begin", "List:drag(140)", "List:drag(-140)", "List:end", "List:begin", "List:drag(20)",
                           "List:drag(20)", "List:end"}));
}

TEST_F(PointerInputTest, ButtonsClickThroughPointerInputOnlyWhenTheyCanTakeInput) {
    auto* image = Panel("Play", nullptr, {0, 0}, {200, 80});
    auto* button = image->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    events->Tap({10, 10});
    EXPECT_EQ(clicks, 1);
    button->interactable = false;
    events->Tap({10, 10});
    button->interactable = true;
    // Pressed on the button, released elsewhere.
    events->PointerDown({10, 10});
    EXPECT_TRUE(button->IsPressed());
    events->PointerUp({500, 500});
    EXPECT_FALSE(button->IsPressed());
    canvas->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    events->Tap({10, 10});
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerInputTest, RepeatedPressesCountClicksAndInputSeesThePointer) {
    Recording("Cell", {0, 0}, {100, 100});
    events->Tap({5, 5});
    Frames(1, 0.1f);
    events->Tap({6, 6});
    Frames(1, 0.5f);
    events->PointerDown({7, 7});
    EXPECT_TRUE(events->IsPointerOverGameObject());
    EXPECT_EQ(events->GetPointerData(0)->pressPosition, Vector2(7, 7));
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::mousePosition(), Vector3(7, 7, 0));
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    events->PointerUp({7, 7});
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(log, (Events{"Cell:down", "Cell:up", "Cell:click1", "Cell:down", "Cell:up", "Cell:click2", "Cell:down",
                           "Cell:up", "Cell:click1"}));
}

TEST_F(PointerInputTest, TwoPointersDragTwoElementsAtOnce) {
    Recording("A", {0, 0}, {100, 100});
    Recording("B", {500, 0}, {100, 100});
    events->PointerDown({50, 50}, 0);
    events->PointerDown({550, 50}, 1);
    events->PointerMove({50, 80}, 0);
    events->PointerMove({520, 50}, 1);
    events->PointerUp({50, 80}, 0);
    events->PointerUp({520, 50}, 1);
    // Each released over the element it dragged: that one handles both, so it is clicked too.
    EXPECT_EQ(log, (Events{"A:down", "B:down", "A:begin", "A:drag(0,30)", "B:begin", "B:drag(-30,0)", "A:up",
                           "A:click1", "A:end", "B:up", "B:click1", "B:end"}));
}

TEST_F(PointerInputTest, HandlersThatDestroyWhatTheyTouchEndTheGestureSafely) {
    // A handler that destroys its own object at once, and one that drives the pointer again.
    class SelfDestroying : public Behaviour, public IBeginDragHandler, public IDragHandler {
    public:
        void OnBeginDrag(PointerEventData&) override { Object::DestroyImmediate(gameObject()); }
        void OnDrag(PointerEventData&) override { ADD_FAILURE() << "dragged after it was destroyed"; }
    };
    class Reentrant : public Behaviour, public IPointerDownHandler {
    public:
        void OnPointerDown(PointerEventData&) override { EventSystem::current()->Tap({1, 1}); }
    };
    auto* doomed = Panel("Doomed", nullptr, {0, 0}, {100, 100});
    doomed->gameObject()->AddComponent<SelfDestroying>();
    events->Drag({10, 10}, {90, 10}, 4);
    Panel("Again", nullptr, {0, 0}, {100, 100})->gameObject()->AddComponent<Reentrant>();
    events->Tap({10, 10});
    EXPECT_FALSE(events->IsPointerOverGameObject());
}

TEST_F(PointerInputTest, HitTestingFollowsAnchorsPivotsScaleAndRotation) {
    // Stretched to its parent with 10-pixel margins, then scaled and turned about its centre.
    auto* parent = NewRect("Frame", {1000, 500}, {200, 100});
    auto* child = NewRect("Inner", parent, {}, {});
    child->anchorMin = {0, 0};
    child->anchorMax = {1, 1};
    child->pivot = {0.5f, 0.5f};
    child->set_offsetMin({10, 10});
    child->set_offsetMax({-10, -10});
    auto* image = child->gameObject()->AddComponent<Image>();
    ExpectRect(*RectTransformUtility::GetScreenRect(*child), {1010, 510, 180, 80});
    child->set_localScale({0.5f, 0.5f, 1});
    ExpectRect(*RectTransformUtility::GetScreenRect(*child), {1055, 530, 90, 40});
    child->set_localEulerAngles({0, 0, 90});
    auto turned = *RectTransformUtility::GetScreenRect(*child);
    EXPECT_NEAR(turned.width, 40, 1e-3f);
    EXPECT_NEAR(turned.height, 90, 1e-3f);
    EXPECT_TRUE(image->Raycast({1100, 590}));
    EXPECT_FALSE(image->Raycast({1060, 550}));
    // The canvas's scale factor maps UI units to more pixels.
    canvas->set_scaleFactor(2);
    canvas->UpdateRootRect();
    child->set_localEulerAngles({0, 0, 0});
    child->set_localScale({1, 1, 1});
    ExpectRect(*RectTransformUtility::GetScreenRect(*child), {2020, 1020, 360, 160});
    // Not under a screen-space canvas: no screen rectangle.
    canvas->renderMode = RenderMode::WorldSpace;
    EXPECT_FALSE(RectTransformUtility::GetScreenRect(*child).has_value());
}

}  // namespace
}  // namespace ui_test
