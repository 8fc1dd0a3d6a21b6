#pragma once
// The player's gun: its animator and the hands' animator, the muzzle point, and the scripts'
// callbacks for a shot, a reload and aiming in having finished. When it wakes it adds the
// GunAnimator that the gun's clips call to the gun animator's object (the template carries
// none: two would fire every event twice) and points its actions here.
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace FPS::Scripts::KoFps {

class GunAnimator;

class Gun : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> gunAnimator;
    engine::Ref<engine::Animator> handAnimator;
    engine::Ref<engine::Transform> muzzleTransform;
    std::function<void()> onFireFinished;
    std::function<void()> onReloadFinished;
    std::function<void()> onAimInFinished;

    template <class V>
    void Fields(V& v) {
        v("gunAnimator", gunAnimator);
        v("handAnimator", handAnimator);
        v("muzzleTransform", muzzleTransform);
    }

    void Awake() override;

    void FireFinished();
    void ReloadFinished();
    void AimInFinished();

    // The GunAnimator this gun added, or null.
    GunAnimator* events() const;

private:
    engine::Ref<GunAnimator> events_;
};

}  // namespace FPS::Scripts::KoFps
