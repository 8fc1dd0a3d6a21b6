/*
 * Jitters the viewport of the camera found in Awake while shakeTime counts down, then restores the
 * full rectangle.
 */
#include "presentation/CameraShake.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

void CameraShake::Awake() {
    mainCamera = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
    isShakeCamera = false;
}

void CameraShake::Update() {
    if (stop || !isShakeCamera || !(shakeTime > 0)) return;
    shakeTime -= engine::Time::deltaTime();
    if (shakeTime <= 0) {
        if (mainCamera) mainCamera->set_rect({0, 0, 1, 1});
        isShakeCamera = false;
        return;
    }
    if (!mainCamera) return;
    const float u = engine::Random::value(), v = engine::Random::value();
    // With shakeLevel 3 and shakeDelta 0.001 each offset lies between -0.001 and 0.002.
    const float x = shakeDelta * (shakeLevel * u - 1), y = shakeDelta * (shakeLevel * v - 1);
    mainCamera->set_rect({x, y, 1 + x, 1 + y});
}

// Does not clear stop, so after Stop the values are stored but Update ignores them.
void CameraShake::Shake(float sl, float st) {
    isShakeCamera = true;
    shakeLevel = sl;
    shakeTime = st;
}

void CameraShake::Stop() {
    stop = true;
    if (mainCamera) mainCamera->set_rect({0, 0, 1, 1});
}
