#pragma once
// The scripts' switch for the scope's lens flare: which camera it renders for, and off.
#include "engine/core/Component.h"
#include "engine/render/LensFlareEmitter.h"

class EmitterCtrl : public engine::Behaviour {
public:
    engine::Ref<engine::LensFlareEmitter> emittter;  // on this object, found when it wakes

    void Awake() override;
    // The flare renders for `camera` from now on.
    void SetCamera(engine::Camera* camera);
    // Disables the flare.
    void Close();
};
