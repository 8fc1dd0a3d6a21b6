/*
 * Keeps a switch, its check mark and its group in step. The setters and a left click all end in
 * Set, which stores the new state, lets an active group restore it or switch the others off, then
 * updates the graphic and raises the event. The group in turn calls the setters of its other
 * toggles.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::Set(bool v, bool notify) {
    if (isOn_ == v) return;
    // Stored before the group is asked: AnyTogglesOn must see the new state, both here and in the
    // nested Set calls on the other toggles.
    isOn_ = v;
    ToggleGroup* g = group_.get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // The last one on of a group that does not allow it stays on.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(this, notify);
        }
    }
    PlayEffect();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::set_group(ToggleGroup* g) {
    SetToggleGroup(g, true);
    PlayEffect();
}

void Toggle::SetToggleGroup(ToggleGroup* g, bool claim) {
    if (ToggleGroup* old = group_.get(); old && old != g) old->UnregisterToggle(this);
    group_ = Ref<ToggleGroup>(g);
    if (!g || !isActiveAndEnabled()) return;
    g->RegisterToggle(this);
    if (claim && isOn_) g->NotifyToggleOn(this);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    set_isOn(!isOn_);
}

void Toggle::PlayEffect() {
    if (Graphic* g = graphic.get()) g->set_rendererAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::OnEnable() {
    // No claim here: a toggle that is on rejoins without switching the others off.
    SetToggleGroup(group_.get(), false);
    PlayEffect();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    // Leaves the group's list but remembers the group, to join again when enabled.
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

}  // namespace engine
