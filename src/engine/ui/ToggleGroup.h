#pragma once
// Makes its toggles exclusive: at most one is on. Without allowSwitchOff one is always on once
// the group has toggles (the first, when none is).
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Toggle;

class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    // The toggles that are on, in the order they joined.
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    // Switches every toggle off (with notification), even without allowSwitchOff.
    void SetAllTogglesOff(bool sendCallback = true);
    // Switches the others off because `toggle` went on.
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Without allowSwitchOff: switches the first toggle on when none is, and leaves only one on.
    void EnsureValidState();
    // The enabled toggles of the group, in the order they joined.
    std::vector<Toggle*> toggles() const;

    void Start() override { EnsureValidState(); }
    void OnEnable() override { EnsureValidState(); }

    template <class V>
    void Fields(V& v) {
        v("allowSwitchOff", allowSwitchOff);
    }

private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
