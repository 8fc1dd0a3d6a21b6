/*
 * Keeps a group's toggles in joining order and limits how many may be on. Toggles enter and leave
 * the list as they are enabled and disabled, and call NotifyToggleOn when they go on. Changes to
 * other toggles go through their own setters, so graphics and events follow, and those setters ask
 * this group again.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

// Builds a fresh list, so callers can loop over it while an event handler adds to or removes from
// toggles_.
std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& t : toggles_)
        if (t) out.push_back(t.get());
    return out;
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : toggles())
        if (t->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles())
        if (t->isOn()) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    auto on = ActiveToggles();
    return on.empty() ? nullptr : on.front();
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (!toggle) return;
    std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
    if (std::none_of(toggles_.begin(), toggles_.end(), [toggle](const Ref<Toggle>& t) { return t == toggle; }))
        toggles_.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return !t || t == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    if (!toggle || toggle->group() != this) return;
    for (Toggle* t : toggles()) {
        if (t == toggle) continue;
        if (sendCallback)
            t->set_isOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool allowed = allowSwitchOff;
    // Without this, Toggle::Set would turn the last toggle back on once no other is on.
    allowSwitchOff = true;
    for (Toggle* t : toggles()) {
        if (sendCallback)
            t->set_isOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = allowed;
}

void ToggleGroup::EnsureValidState() {
    auto all = toggles();
    if (!allowSwitchOff && !all.empty() && !AnyTogglesOn()) {
        all.front()->set_isOn(true);
        NotifyToggleOn(all.front());
    }
    auto on = ActiveToggles();
    if (on.size() > 1) {
        Toggle* keep = GetFirstActiveToggle();
        // With B and C on and B the earlier to join, B stays, so C may go off even without
        // allowSwitchOff.
        for (Toggle* t : on)
            if (t != keep) t->set_isOn(false);
    }
}

}  // namespace engine
