#pragma once
// Shakes the flight camera by jittering its viewport rectangle for a while. The shake runs on
// game time, so it slows down with the game. Stop() ends it for good.
#include "engine/core/Component.h"
#include "engine/render/Camera.h"

class CameraShake : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> mainCamera;  // found on this object when it wakes
    bool isShakeCamera = false;
    float shakeLevel = 3;
    float shakeTime = 0;
    float shakeDelta = 0.001f;
    bool stop = false;

    template <class V>
    void Fields(V& v) {
        v("mainCamera", mainCamera);
        v("isShakeCamera", isShakeCamera);
        v("shakeLevel", shakeLevel);
        v("shakeTime", shakeTime);
        v("shakeDelta", shakeDelta);
        v("stop", stop);
    }

    void Awake() override;
    void Update() override;

    // A shake of level `sl` for `st` seconds; replaces one in progress.
    void Shake(float sl, float st);
    // Ends any shake, gives the camera its full viewport back and switches shaking off for good.
    void Stop();
};
