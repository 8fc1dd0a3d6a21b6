#pragma once
// Groups the UI widgets below an object: one alpha that multiplies theirs, and switches for
// whether they take input and block raycasts. Nothing is drawn; views fade by tweening alpha,
// and input code asks EffectiveAlpha/IsInteractable of the groups above a widget.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

class CanvasGroup : public Behaviour {
public:
    // Opacity of the group, kept within 0..1.
    float alpha() const { return alpha_; }
    void set_alpha(float value);
    bool interactable = true;
    bool blocksRaycasts = true;
    // When set, groups further up do not affect this one.
    bool ignoreParentGroups = false;

    // Alpha times the alpha of every enabled group above, up to one that ignores its parents.
    float EffectiveAlpha() const;
    // False when this or an enabled group above (up to one that ignores its parents) is not
    // interactable.
    bool IsInteractable() const;

    template <class V>
    void Fields(V& v) {
        v("alpha", Accessor(this, &CanvasGroup::alpha, &CanvasGroup::set_alpha));
        v("interactable", interactable);
        v("blocksRaycasts", blocksRaycasts);
        v("ignoreParentGroups", ignoreParentGroups);
    }

private:
    float alpha_ = 1.0f;
};

}  // namespace engine
