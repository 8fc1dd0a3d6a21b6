#pragma once
// An on/off switch (a check box, a selectable card). A tap flips it; each change raises
// onValueChanged with the new state, except through SetIsOnWithoutNotify. Its graphic (the
// check mark) shows while it is on. In a ToggleGroup, switching one on switches the others off,
// and unless the group allows it the last one on cannot be switched off.
#include <cstdint>

#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    enum class ToggleTransition : int32_t { None = 0, Fade = 1 };

    Ref<Graphic> graphic;
    // Nothing is drawn, so a fade ends where it would end: the graphic is shown or hidden at once.
    ToggleTransition toggleTransition = ToggleTransition::Fade;
    UiEventOf<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void set_isOn(bool v) { Set(v, true); }
    void SetIsOnWithoutNotify(bool v) { Set(v, false); }

    ToggleGroup* group() const { return group_.get(); }
    // Joins `g` (leaving the group it was in); null leaves any group.
    void set_group(ToggleGroup* g);

    // A tap: flips the toggle when it can take input.
    void OnPointerClick(PointerEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class V>
    void Fields(V& v) {
        Selectable::Fields(v);
        v("isOn", isOn_);
        v("graphic", graphic);
        v("group", group_);
        v("toggleTransition", toggleTransition);
        v("onValueChanged", onValueChanged);
    }

private:
    friend class ToggleGroup;
    void Set(bool v, bool notify);
    // Joins or leaves a group's list; `claim` lets an enabled toggle that is on switch the
    // group's others off.
    void SetToggleGroup(ToggleGroup* g, bool claim);
    void PlayEffect();

    bool isOn_ = true;
    Ref<ToggleGroup> group_;
};

}  // namespace engine
