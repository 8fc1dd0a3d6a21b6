/*
 * Answers for a group together with the enabled groups above it, through one upward walk that
 * takes a callback: alpha multiplies along the whole walk, while interactability ends it at the
 * first group that says no.
 */
#include "engine/ui/CanvasGroup.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"

namespace engine {

void CanvasGroup::set_alpha(float value) { alpha_ = std::isnan(value) ? 0.0f : Mathf::Clamp01(value); }

namespace {

// Walks this group and the enabled groups above it, stopping after one that ignores parents.
template <class Fn>
void ForEachGroupUp(const CanvasGroup& self, Fn fn) {
    // The group asked is counted even when it is disabled; only those above are checked for that.
    if (!fn(self) || self.ignoreParentGroups) return;
    for (GameObject* go = self.gameObject() ? self.gameObject()->Parent() : nullptr; go; go = go->Parent()) {
        for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!fn(*g)) return;
            if (g->ignoreParentGroups) return;
        }
    }
}

}  // namespace

float CanvasGroup::EffectiveAlpha() const {
    float a = 1.0f;
    ForEachGroupUp(*this, [&](const CanvasGroup& g) {
        // 0.5 inside 0.5 gives 0.25.
        a *= g.alpha();
        return true;
    });
    return a;
}

bool CanvasGroup::IsInteractable() const {
    bool yes = true;
    ForEachGroupUp(*this, [&](const CanvasGroup& g) {
        yes = yes && g.interactable;
        return yes;
    });
    return yes;
}

}  // namespace engine
