/*
 * Fades the panel in and, when that completes, out again, keeping the running tween in one field.
 */
#include "armory/TransitionsPanelAnim.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

void TransitionsPanelAnim::Start() {
    auto* group = GetComponent<engine::CanvasGroup>();
    if (!group) {
        engine::Log::Error("TransitionsPanelAnim on '" + gameObject()->name() + "' needs a CanvasGroup");
        return;
    }
    engine::Ref<engine::CanvasGroup> target(group);
    engine::Ref<TransitionsPanelAnim> self(this);
    tweener = engine::Tweens::Fade(group, 1, 0.4f);
    tweener->OnComplete([self, target] {
        // Storing the second fade over the first lets OnDestroy stop whichever is running.
        if (self && target) self->tweener = engine::Tweens::Fade(target.get(), 0, 0.4f);
    });
}

void TransitionsPanelAnim::OnDestroy() {
    if (tweener) tweener->Kill(false);
}
