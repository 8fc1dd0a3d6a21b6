/*
 * Starts two tweens together on the panel, a fade-in and a move, and chains the fade-out to the
 * end of the move.
 */
#include "armory/TipPanelAnim.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"

void TipPanelAnim::Start() {
    auto* group = GetComponent<engine::CanvasGroup>();
    auto* rectTransform = dynamic_cast<engine::RectTransform*>(transform());
    if (!group || !rectTransform) {
        engine::Log::Error("TipPanelAnim on '" + gameObject()->name() + "' needs a CanvasGroup on a UI rectangle");
        return;
    }
    cG = group;
    rect = rectTransform;
    // The fade starts from transparent, whatever alpha the group was set up with.
    group->set_alpha(0);
    tweener1 = engine::Tweens::Fade(group, 1, 1.4f);
    tweener1->SetEase(engine::Ease::OutQuint);
    tweener2 = engine::Tweens::AnchorPosY(rectTransform, rectTransform->rect().y + 100, 1.4f);
    engine::Ref<TipPanelAnim> self(this);
    // The callback holds a Ref instead of a raw this, and tests it before touching members.
    tweener2->OnComplete([self] {
        if (!self || !self->cG) return;
        self->tweener3 = engine::Tweens::Fade(self->cG.get(), 0, 0.6f);
        self->tweener3->SetEase(engine::Ease::InQuint);
    });
}

void TipPanelAnim::OnDestroy() {
    // tweener3 stays null until the move completes, so each slot is tested.
    for (auto* t : {&tweener1, &tweener2, &tweener3})
        if (*t) (*t)->Kill(false);
}
