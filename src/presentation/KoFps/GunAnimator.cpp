/*
 * Registers four message names on waking and routes each to the method of the same name; three of
 * these run an action if one is set.
 */
#include "presentation/KoFps/GunAnimator.h"

#include "engine/device/Haptics.h"

namespace FPS::Scripts::KoFps {

void GunAnimator::Awake() {
    // The names must match the clips' event names exactly; the message's text argument is ignored.
    RegisterMessage("FireStart", [this](const std::string&) { FireStart(); });
    RegisterMessage("FireFinished", [this](const std::string&) { FireFinished(); });
    RegisterMessage("ReloadFinished", [this](const std::string&) { ReloadFinished(); });
    RegisterMessage("AimInFinished", [this](const std::string&) { AimInFinished(); });
}

void GunAnimator::FireStart() { engine::Haptics::HeavyImpact(); }

void GunAnimator::FireFinished() {
    if (FireFinishedAction) FireFinishedAction();
}

void GunAnimator::ReloadFinished() {
    if (ReloadFinishedAction) ReloadFinishedAction();
}

void GunAnimator::AimInFinished() {
    if (AimInFinishedAction) AimInFinishedAction();
}

}  // namespace FPS::Scripts::KoFps
