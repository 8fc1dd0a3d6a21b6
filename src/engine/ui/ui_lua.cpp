// The UI widgets, layout and pointer input for scripts. A control's event (button.onClick,
// slider.onValueChanged, toggle.onValueChanged) is a handle that checks its control is still
// alive; scripts add Lua functions to it and remove them by the same function.
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "engine/lua/Binder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiModule.h"

namespace engine {

namespace {

using lua::Names;

// An event of a live control, as scripts hold it.
template <class... A>
struct EventHandle {
    // Checked before the event pointer is used. The event is a member of this control, so the
    // pointer is good exactly as long as the control exists.
    Ref<Behaviour> owner;
    // Points into the control and owns nothing. A script may keep the handle long after the
    // control is gone, so reach the event through Get rather than through this field.
    UiEventOf<A...>* event = nullptr;

    // Each method that scripts call on a handle comes through here, so the liveness test is made
    // again on every call. The error text tells two cases apart: a control that existed and was
    // destroyed, and a handle that never had an owner, such as a default-constructed one.
    UiEventOf<A...>& Get() const {
        if (!owner) throw lua::DestroyedError(owner.destroyed() ? "control of the event" : "event");
        return *event;
    }
};

// The identity of a Lua function, to find its listener again.
const void* KeyOf(const lua::Function& f) {
    // An empty function has no state and gets a null key. RemoveListenerByKey refuses a null key,
    // so removing an empty function returns false and leaves the listeners alone, including those
    // added in C++ without a key.
    lua_State* L = f.state();
    if (!L) return nullptr;
    // The function has to be on the Lua stack for its address to be read. The pop below balances
    // this push; without it each add or remove would leave a value behind.
    f.Push(L);
    // The address identifies the function object, not its source text. Two closures made by
    // running the same function expression twice can have different keys, so a script should keep
    // the function it added in a variable and pass that same one to RemoveListener.
    const void* key = lua_topointer(L, -1);
    lua_pop(L, 1);
    return key;
}

// Makes the script type for one event signature. A... fixes both what a script passes to Invoke
// and what its listeners receive, so each signature needs its own call with its own name.
template <class... A>
void RegisterEvent(lua::Registry& r, const std::string& name) {
    using H = EventHandle<A...>;
    // The handle is registered as a value: a script holds a reference to the control and a pointer
    // to the event, not a copy of the event. Listeners added through one handle are therefore seen
    // through every other handle of the same control's event.
    r.Value<H>(name)
        .Doc("A control's event: Lua functions added with AddListener are called with the event's values.")
        .Method("AddListener",
                [](const H& h, lua::Function fn) {
                    // Has to be tested here. The lambda below is never an empty std::function, so
                    // the check for an empty listener in UiEventOf::AddListener would let it
                    // through, and the failure would come only when the event is raised.
                    if (!fn) throw lua::Error("AddListener needs a function");
                    // Taken from the Lua function because the std::function that wraps it cannot
                    // be compared with another one.
                    const void* key = KeyOf(fn);
                    // The listener captures its own copy of fn. The id that AddListener returns is
                    // dropped, as scripts remove by function. Adding one function twice makes two
                    // entries with the same key: it runs twice per event, and a single
                    // RemoveListener removes both. An exception out of Call is caught and logged
                    // by UiEventOf::Invoke, so the other listeners still run.
                    h.Get().AddListener([fn](A... a) { fn.Call<void>(a...); }, key);
                },
                Names{"listener"})
        .Method("RemoveListener", [](const H& h, lua::Function fn) { return h.Get().RemoveListenerByKey(KeyOf(fn)); },
                Names{"listener"})
        .Method("RemoveAllListeners", [](const H& h) { h.Get().RemoveAllListeners(); })
        .Method("GetPersistentEventCount", [](const H& h) { return h.Get().GetPersistentEventCount(); })
        .Method("Invoke", [](const H& h, A... a) { h.Get().Invoke(a...); });
}

// A... is deduced from the member pointer: &Button::onClick gives EventHandle<> and
// &Slider::onValueChanged gives EventHandle<float>. The result has to be one of the handle types
// that RegisterControls registers with RegisterEvent.
template <class T, class... A>
EventHandle<A...> HandleOf(T& control, UiEventOf<A...> T::*member) {
    // Pairs the address of the event inside the control with a reference to that same control,
    // which is what lets Get tell whether the address may still be used.
    return EventHandle<A...>{Ref<Behaviour>(&control), &(control.*member)};
}

// Only the enums declared outside a class are registered here. Those nested in a class, such as
// Image::Type or Slider::Direction, are registered on their class further down.
void RegisterEnums(lua::Registry& r) {
    r.Enum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                      {"UpperCenter", TextAnchor::UpperCenter},
                                      {"UpperRight", TextAnchor::UpperRight},
                                      {"MiddleLeft", TextAnchor::MiddleLeft},
                                      {"MiddleCenter", TextAnchor::MiddleCenter},
                                      {"MiddleRight", TextAnchor::MiddleRight},
                                      {"LowerLeft", TextAnchor::LowerLeft},
                                      {"LowerCenter", TextAnchor::LowerCenter},
                                      {"LowerRight", TextAnchor::LowerRight}});
    r.Enum<RenderMode>("RenderMode", {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                      {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                      {"WorldSpace", RenderMode::WorldSpace}});
    r.Enum<FontStyle>("FontStyle", {{"Normal", FontStyle::Normal},
                                    {"Bold", FontStyle::Bold},
                                    {"Italic", FontStyle::Italic},
                                    {"BoldAndItalic", FontStyle::BoldAndItalic}});
    // Both wrap modes have an "Overflow" entry. They are separate enums, so each name maps to the
    // value of its own type.
    r.Enum<HorizontalWrapMode>("HorizontalWrapMode",
                               {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
    r.Enum<VerticalWrapMode>("VerticalWrapMode",
                             {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}});
}

void RegisterCanvas(lua::Registry& r) {
    // isRootCanvas and rootCanvas are given a getter only, while scaleFactor also has a setter, so
    // an assignment runs Canvas::set_scaleFactor.
    r.Class<Canvas, Behaviour>("Canvas")
        .Fields()
        .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::set_scaleFactor)
        .Property("isRootCanvas", &Canvas::isRootCanvas)
        .Property("rootCanvas", &Canvas::rootCanvas)
        .Static("ForceUpdateCanvases", &Canvas::ForceUpdateCanvases);
    r.Class<CanvasScaler, Behaviour>("CanvasScaler")
        .Enum<CanvasScaler::ScaleMode>("ScaleMode", {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
                                                     {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}})
        .Fields();
    // Adds nothing to Behaviour; the registration is what gives scripts the type itself.
    r.Class<GraphicRaycaster, Behaviour>("GraphicRaycaster");
    r.Class<CanvasGroup, Behaviour>("CanvasGroup")
        .Fields()
        .Method("EffectiveAlpha", &CanvasGroup::EffectiveAlpha)
        .Method("IsInteractable", &CanvasGroup::IsInteractable);
}

// Graphic comes first because Image and Text name it as their base. The other helpers keep the
// same order, base before derived; put a new widget below the class it extends.
void RegisterGraphics(lua::Registry& r) {
    r.Class<Graphic, Behaviour>("Graphic")
        .Fields()
        .Property("rendererAlpha", &Graphic::rendererAlpha, &Graphic::set_rendererAlpha)
        .Property("rectTransform", &Graphic::rectTransform)
        .Property("canvas", &Graphic::canvas)
        .Method("SetNativeSize", &Graphic::SetNativeSize);
    // sprite and fillAmount are written through their setters, so a script's change takes the same
    // path as one made in C++. The preferred sizes are read through lambdas on an Image, which
    // works whichever base declares them and whatever default arguments they have.
    r.Class<Image, Graphic>("Image")
        .Enum<Image::Type>("Type", {{"Simple", Image::Type::Simple},
                                    {"Sliced", Image::Type::Sliced},
                                    {"Tiled", Image::Type::Tiled},
                                    {"Filled", Image::Type::Filled}})
        .Enum<Image::FillMethod>("FillMethod", {{"Horizontal", Image::FillMethod::Horizontal},
                                                {"Vertical", Image::FillMethod::Vertical},
                                                {"Radial90", Image::FillMethod::Radial90},
                                                {"Radial180", Image::FillMethod::Radial180},
                                                {"Radial360", Image::FillMethod::Radial360}})
        .Fields()
        .Property("sprite", &Image::sprite, &Image::set_sprite)
        .Property("fillAmount", &Image::fillAmount, &Image::set_fillAmount)
        .Property("pixelsPerUnit", &Image::pixelsPerUnit)
        .Property("preferredWidth", [](const Image& i) { return i.preferredWidth(); })
        .Property("preferredHeight", [](const Image& i) { return i.preferredHeight(); });
    r.Class<Text, Graphic>("Text")
        .Fields()
        .Property("preferredWidth", [](const Text& t) { return t.preferredWidth(); })
        .Property("preferredHeight", [](const Text& t) { return t.preferredHeight(); })
        .Property("lines", &Text::lines);
}

void RegisterControls(lua::Registry& r) {
    // These three cover the signatures of the events exposed below: no value for a click, a float
    // for a slider, a bool for a toggle. A control whose event carries something else needs
    // another line here before HandleOf can return its handle to a script.
    RegisterEvent<>(r, "ButtonClickedEvent");
    RegisterEvent<float>(r, "SliderEvent");
    RegisterEvent<bool>(r, "ToggleEvent");
    r.Class<Selectable, Behaviour>("Selectable")
        .Fields()
        .Method("IsInteractable", &Selectable::IsInteractable);
    // The getter takes a non-const Button because the handle must be able to change the listeners.
    // Each read of onClick builds a new handle to the same event, so a listener added through one
    // read can be removed through the next. There is no setter: a script can fill the event but
    // not replace it.
    r.Class<Button, Selectable>("Button")
        .Property("onClick", [](Button& b) { return HandleOf(b, &Button::onClick); })
        .Method("Press", &Button::Press);
    // The range and value properties use the slider's setters instead of writing its fields.
    // fillRect and handleRect are stored as Ref, so the getters unwrap them to a plain pointer,
    // null when the target is gone, and the setters wrap the given pointer again.
    r.Class<Slider, Selectable>("Slider")
        .Fields()
        .Enum<Slider::Direction>("Direction", {{"LeftToRight", Slider::Direction::LeftToRight},
                                               {"RightToLeft", Slider::Direction::RightToLeft},
                                               {"BottomToTop", Slider::Direction::BottomToTop},
                                               {"TopToBottom", Slider::Direction::TopToBottom}})
        .Property("value", &Slider::value, &Slider::set_value)
        .Property("normalizedValue", &Slider::normalizedValue, &Slider::set_normalizedValue)
        .Property("minValue", &Slider::minValue, &Slider::set_minValue)
        .Property("maxValue", &Slider::maxValue, &Slider::set_maxValue)
        .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::set_wholeNumbers)
        .Property("fillRect", [](const Slider& s) { return s.fillRect.get(); },
                  [](Slider& s, RectTransform* rt) { s.fillRect = Ref<RectTransform>(rt); })
        .Property("handleRect", [](const Slider& s) { return s.handleRect.get(); },
                  [](Slider& s, RectTransform* rt) { s.handleRect = Ref<RectTransform>(rt); })
        .Property("onValueChanged", [](Slider& s) { return HandleOf(s, &Slider::onValueChanged); })
        .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify, Names{"value"});
    // SetAllTogglesOff is registered twice because a default argument is not part of a member
    // pointer's type: the lambda supplies the form without arguments, where sendCallback is true,
    // and the pointer supplies the form with it. NotifyToggleOn has only the short form, so a call
    // from a script always uses sendCallback = true.
    r.Class<ToggleGroup, Behaviour>("ToggleGroup")
        .Fields()
        .Method("AnyTogglesOn", &ToggleGroup::AnyTogglesOn)
        .Method("ActiveToggles", &ToggleGroup::ActiveToggles)
        .Method("GetFirstActiveToggle", &ToggleGroup::GetFirstActiveToggle)
        .Method("SetAllTogglesOff", [](ToggleGroup& g) { g.SetAllTogglesOff(); })
        .Method("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff, Names{"sendCallback"})
        .Method("NotifyToggleOn", [](ToggleGroup& g, Toggle* t) { g.NotifyToggleOn(t); }, Names{"toggle"})
        .Method("RegisterToggle", &ToggleGroup::RegisterToggle, Names{"toggle"})
        .Method("UnregisterToggle", &ToggleGroup::UnregisterToggle, Names{"toggle"})
        .Method("EnsureValidState", &ToggleGroup::EnsureValidState);
    // Unlike Slider, neither Toggle nor Button calls Fields(), so a new member of theirs needs its
    // own line here to reach scripts. isOn and group go through setters, while graphic is a plain
    // reference that is simply replaced.
    r.Class<Toggle, Selectable>("Toggle")
        .Enum<Toggle::ToggleTransition>("ToggleTransition", {{"None", Toggle::ToggleTransition::None},
                                                             {"Fade", Toggle::ToggleTransition::Fade}})
        .Property("isOn", &Toggle::isOn, &Toggle::set_isOn)
        .Property("group", &Toggle::group, &Toggle::set_group)
        .Property("graphic", [](const Toggle& t) { return t.graphic.get(); },
                  [](Toggle& t, Graphic* g) { t.graphic = Ref<Graphic>(g); })
        .Property("toggleTransition", &Toggle::toggleTransition)
        .Property("onValueChanged", [](Toggle& t) { return HandleOf(t, &Toggle::onValueChanged); })
        .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify, Names{"value"});
}

void RegisterLayout(lua::Registry& r) {
    // The arguments go left, right, top, bottom, so the opposite sides stand next to each other.
    // RectOffset(10, 20, 5, 7) has horizontal 30 and vertical 12; without arguments all four sides
    // are 0. In the lambda, rt is the right side, not a RectTransform as elsewhere in these
    // functions.
    r.Value<RectOffset>("RectOffset")
        .Constructor<>()
        .Constructor([](int l, int rt, int t, int b) { return RectOffset{l, rt, t, b}; },
                     Names{"left", "right", "top", "bottom"})
        .Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom)
        .Property("horizontal", &RectOffset::horizontal)
        .Property("vertical", &RectOffset::vertical);
    // The type argument makes Fields work from HorizontalLayoutGroup instead of LayoutGroup, and
    // the next class does the same. Check both registrations when the field list of
    // HorizontalLayoutGroup changes.
    r.Class<LayoutGroup, Behaviour>("LayoutGroup")
        .Fields<HorizontalLayoutGroup>()
        .Property("minWidth", [](const LayoutGroup& g) { return g.minWidth(); })
        .Property("preferredWidth", [](const LayoutGroup& g) { return g.preferredWidth(); })
        .Property("minHeight", [](const LayoutGroup& g) { return g.minHeight(); })
        .Property("preferredHeight", [](const LayoutGroup& g) { return g.preferredHeight(); });
    r.Class<HorizontalOrVerticalLayoutGroup, LayoutGroup>("HorizontalOrVerticalLayoutGroup").Fields<HorizontalLayoutGroup>();
    // This class and the vertical one list no members; what scripts use on them comes from the two
    // bases registered above.
    r.Class<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup>("HorizontalLayoutGroup");
    r.Class<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup>("VerticalLayoutGroup");
    // constraintCount is listed separately with its getter and setter, so a write from a script
    // runs GridLayoutGroup::set_constraintCount.
    r.Class<GridLayoutGroup, LayoutGroup>("GridLayoutGroup")
        .Enum<GridLayoutGroup::Corner>("Corner", {{"UpperLeft", GridLayoutGroup::Corner::UpperLeft},
                                                  {"UpperRight", GridLayoutGroup::Corner::UpperRight},
                                                  {"LowerLeft", GridLayoutGroup::Corner::LowerLeft},
                                                  {"LowerRight", GridLayoutGroup::Corner::LowerRight}})
        .Enum<GridLayoutGroup::Axis>("Axis", {{"Horizontal", GridLayoutGroup::Axis::Horizontal},
                                              {"Vertical", GridLayoutGroup::Axis::Vertical}})
        .Enum<GridLayoutGroup::Constraint>("Constraint",
                                           {{"Flexible", GridLayoutGroup::Constraint::Flexible},
                                            {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                                            {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}})
        .Fields()
        .Property("constraintCount", &GridLayoutGroup::constraintCount, &GridLayoutGroup::set_constraintCount);
    r.Class<LayoutElement, Behaviour>("LayoutElement").Fields();
    r.Class<ContentSizeFitter, Behaviour>("ContentSizeFitter")
        .Enum<ContentSizeFitter::FitMode>("FitMode", {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                                                      {"MinSize", ContentSizeFitter::FitMode::MinSize},
                                                      {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}})
        .Fields();
    r.Static("LayoutRebuilder")
        .Static("ForceRebuildLayoutImmediate", &LayoutRebuilder::ForceRebuildLayoutImmediate, Names{"layoutRoot"});
    // Plain functions under one name, with no object to create. Each takes the rect by reference,
    // so the bodies have no null case to handle.
    r.Static("LayoutUtility")
        .Static("GetMinWidth", [](RectTransform& rt) { return LayoutUtility::GetMinWidth(rt); }, Names{"rect"})
        .Static("GetPreferredWidth", [](RectTransform& rt) { return LayoutUtility::GetPreferredWidth(rt); }, Names{"rect"})
        .Static("GetFlexibleWidth", [](RectTransform& rt) { return LayoutUtility::GetFlexibleWidth(rt); }, Names{"rect"})
        .Static("GetMinHeight", [](RectTransform& rt) { return LayoutUtility::GetMinHeight(rt); }, Names{"rect"})
        .Static("GetPreferredHeight", [](RectTransform& rt) { return LayoutUtility::GetPreferredHeight(rt); },
                Names{"rect"})
        .Static("GetFlexibleHeight", [](RectTransform& rt) { return LayoutUtility::GetFlexibleHeight(rt); },
                Names{"rect"});
}

void RegisterInput(lua::Registry& r) {
    // gameObject is held as a Ref and unwrapped on each read, so a result that a script keeps does
    // not hand out an object that has since been destroyed. The other fields are plain values from
    // the moment of the raycast.
    r.Value<RaycastResult>("RaycastResult")
        .Property("gameObject", [](const RaycastResult& h) { return h.gameObject.get(); })
        .Field("sortingOrder", &RaycastResult::sortingOrder)
        .Field("depth", &RaycastResult::depth)
        .Field("screenPosition", &RaycastResult::screenPosition)
        .Property("isValid", &RaycastResult::isValid);
    // Most pointer methods come in two forms: the lambda leaves out the last argument and so uses
    // the C++ default for the pointer id or the number of drag steps, and the other form lets the
    // script choose it. A script that follows several pointers must pass the same id to
    // PointerDown, PointerMove and PointerUp. current is a function, not a stored value, so each
    // read asks for the event system of that moment.
    r.Class<EventSystem, Behaviour>("EventSystem")
        .Doc("Pointer input for the UI: press, move and release a pointer at screen points (pixels from the lower left).")
        .StaticProperty("current", [] { return EventSystem::current(); })
        .Fields()
        .Method("PointerDown", [](EventSystem& e, Vector2 p) { e.PointerDown(p); }, Names{"screenPosition"})
        .Method("PointerDown", &EventSystem::PointerDown, Names{"screenPosition", "pointerId"})
        .Method("PointerMove", [](EventSystem& e, Vector2 p) { e.PointerMove(p); }, Names{"screenPosition"})
        .Method("PointerMove", &EventSystem::PointerMove, Names{"screenPosition", "pointerId"})
        .Method("PointerUp", [](EventSystem& e, Vector2 p) { e.PointerUp(p); }, Names{"screenPosition"})
        .Method("PointerUp", &EventSystem::PointerUp, Names{"screenPosition", "pointerId"})
        .Method("Tap", [](EventSystem& e, Vector2 p) { e.Tap(p); }, Names{"screenPosition"})
        .Method("Drag", [](EventSystem& e, Vector2 a, Vector2 b) { e.Drag(a, b); }, Names{"from", "to"})
        .Method("Drag", [](EventSystem& e, Vector2 a, Vector2 b, int steps) { e.Drag(a, b, steps); },
                Names{"from", "to", "steps"})
        .Method("RaycastAll", &EventSystem::RaycastAll, Names{"screenPosition"})
        .Method("ObjectAt", &EventSystem::ObjectAt, Names{"screenPosition"})
        .Method("IsPointerOverGameObject", [](const EventSystem& e) { return e.IsPointerOverGameObject(); })
        .Method("IsPointerOverGameObject", &EventSystem::IsPointerOverGameObject, Names{"pointerId"});
    // Screen rectangles are nil for a rect that is not under a screen-space canvas.
    r.Static("RectTransformUtility")
        .Static("RectangleContainsScreenPoint",
                [](RectTransform& rt, Vector2 p) { return RectTransformUtility::RectangleContainsScreenPoint(rt, p); },
                Names{"rect", "screenPoint"})
        .Static("ScreenPointToLocalPointInRectangle",
                [](RectTransform& rt, Vector2 p) {
                    auto local = RectTransformUtility::ScreenPointToLocalPoint(rt, p);
                    // Gives the script a success flag together with the point. On failure the
                    // point is a default Vector2 and not nil, so only the flag tells a failed
                    // conversion from a real position.
                    return std::make_tuple(local.has_value(), local.value_or(Vector2()));
                },
                Names{"rect", "screenPoint"})
        .Static("GetScreenRect", [](RectTransform& rt) { return RectTransformUtility::GetScreenRect(rt); }, Names{"rect"})
        .Static("GetScreenCorners",
                [](RectTransform& rt) {
                    std::vector<Vector2> out;
                    // The corners are optional, and without them the list stays empty. A script
                    // therefore checks the length of the result, whereas GetScreenRect above
                    // passes its own result on unchanged.
                    if (auto c = RectTransformUtility::GetScreenCorners(rt)) out.assign(c->begin(), c->end());
                    return out;
                },
                Names{"rect"});
}

}  // namespace

// Adds everything above to one registry. The free enums go first, and the graphics precede the
// controls because Toggle's graphic property hands out a Graphic.
void RegisterUiLua(lua::Registry& r) {
    RegisterEnums(r);
    RegisterCanvas(r);
    RegisterGraphics(r);
    RegisterControls(r);
    RegisterLayout(r);
    RegisterInput(r);
}

}  // namespace engine
