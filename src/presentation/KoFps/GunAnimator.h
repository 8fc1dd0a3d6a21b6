#pragma once
// Added at run time to the object of the gun's animator: the gun's clips call its four events by
// name at their authored moments. FireStart gives the heavy-impact haptic pulse; the other
// three call their action when one is set.
#include <functional>

#include "engine/core/Component.h"

namespace FPS::Scripts::KoFps {

class GunAnimator : public engine::Behaviour {
public:
    std::function<void()> FireStartAction;  // kept for the clips; the pulse is the event's work
    std::function<void()> FireFinishedAction;
    std::function<void()> ReloadFinishedAction;
    std::function<void()> AimInFinishedAction;

    void Awake() override;

    // The clips' events.
    void FireStart();
    void FireFinished();
    void ReloadFinished();
    void AimInFinished();
};

}  // namespace FPS::Scripts::KoFps
