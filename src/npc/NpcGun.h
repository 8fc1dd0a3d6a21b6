#pragma once
// The gun a person holds: its muzzle-flash object `Fire`, which is also where its bullets
// spawn, and its kind.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Sequence;
}

namespace FPS::Scripts::Npc {

enum class NpcGunType { HandGun = 1, Rifle = 2, Sniper = 3 };

class NpcGun : public engine::Behaviour {
public:
    static constexpr float FIRE_EFFECT_SECONDS = 1.0f;

    engine::Ref<engine::GameObject> Fire;
    NpcGunType GunType = NpcGunType::Rifle;

    template <class V>
    void Fields(V& v) {
        v("Fire", Fire);
        v("GunType", GunType);
    }

    // Shows the muzzle flash and hides it again a second of game time later. A shot within
    // that second keeps it shown for a second from the newer shot. The hide belongs to the gun:
    // it never runs once the gun is gone.
    void ShowFireEffect();
    void HideFireEffect();

private:
    std::shared_ptr<engine::Sequence> hide_;
};

}  // namespace FPS::Scripts::Npc
