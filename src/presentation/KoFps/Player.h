#pragma once
// The player rig: its two cameras and the scope's breathing, which the scripts drive. While
// `breath` is on, `onBreath` is called every frame.
#include <functional>

#include "engine/core/Component.h"
#include "engine/render/Camera.h"

namespace FPS::Scripts::KoFps {

class Player : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> playerCamera;
    engine::Ref<engine::Camera> weaponCamera;
    bool breath = false;
    std::function<void()> onBreath;

    template <class V>
    void Fields(V& v) {
        v("playerCamera", playerCamera);
        v("weaponCamera", weaponCamera);
        v("breath", breath);
    }

    void Update() override;
};

}  // namespace FPS::Scripts::KoFps
