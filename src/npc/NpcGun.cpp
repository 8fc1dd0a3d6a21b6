#include "npc/NpcGun.h"

#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"

namespace FPS::Scripts::Npc {

void NpcGun::ShowFireEffect() {
    if (engine::GameObject* fire = Fire.get()) fire->SetActive(true);
    if (hide_) hide_->Kill();
    engine::Ref<NpcGun> self(this);
    hide_ = engine::Tweens::NewSequence();
    hide_->AppendInterval(FIRE_EFFECT_SECONDS).AppendCallback([self] {
        if (NpcGun* gun = self.get()) gun->HideFireEffect();
    });
    // Targeted at the gun: destroying the gun ends the pending hide quietly.
    hide_->SetTarget(this);
}

void NpcGun::HideFireEffect() {
    if (engine::GameObject* fire = Fire.get()) fire->SetActive(false);
}

}  // namespace FPS::Scripts::Npc
