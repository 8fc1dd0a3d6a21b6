/*
 * Adds a GunAnimator to the animator's object on waking and passes its three finished events on to
 * the callbacks the scripts set.
 */
#include "presentation/KoFps/Gun.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "presentation/KoFps/GunAnimator.h"

namespace FPS::Scripts::KoFps {

void Gun::Awake() {
    if (!gunAnimator) {
        engine::Log::Error("Gun: '" + gameObject()->name() + "' has no gunAnimator; its animation events go nowhere");
        return;
    }
    auto* events = gunAnimator->gameObject()->AddComponent<GunAnimator>();
    // The lambdas capture only `this` and look up the script callback when the event fires, so
    // scripts may set or replace callbacks after waking.
    events->FireFinishedAction = [this] { FireFinished(); };
    events->ReloadFinishedAction = [this] { ReloadFinished(); };
    events->AimInFinishedAction = [this] { AimInFinished(); };
    events_ = engine::Ref<GunAnimator>(events);
}

GunAnimator* Gun::events() const { return events_.get(); }

void Gun::FireFinished() {
    if (onFireFinished) onFireFinished();
}

void Gun::ReloadFinished() {
    if (onReloadFinished) onReloadFinished();
}

void Gun::AimInFinished() {
    if (onAimInFinished) onAimInFinished();
}

}  // namespace FPS::Scripts::KoFps
