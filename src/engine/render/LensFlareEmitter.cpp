/*
 * Tracks where a flare's emitter lands in its camera's viewport and fades an intensity towards the
 * brightness or zero. Enabling registers the emitter with the RenderState, whose camera loop then
 * calls UpdateFlare; disabling unregisters it and hides it at once, without a fade.
 */
#include "engine/render/LensFlareEmitter.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderState.h"

namespace engine {

void LensFlareEmitter::OnEnable() { RenderState::Current().AddFlare(this); }

void LensFlareEmitter::OnDisable() {
    RenderState::Current().RemoveFlare(this);
    inView_ = false;
    intensity_ = 0;
}

void LensFlareEmitter::UpdateFlare() {
    Engine& engine = Engine::Current();
    Camera* cam = renderCamera ? renderCamera.get() : Camera::main();
    ++updates_;
    bool visible = false;
    if (cam) {
        viewportPosition_ = cam->WorldToViewportPoint(transform()->position());
        Vector3 v = viewportPosition_;
        visible = v.z > cam->nearClipPlane && v.z < cam->farClipPlane && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
    }
    inView_ = visible;
    // The fade runs on unscaled time, so a flare keeps its pace in slow motion; a second update
    // in one frame does not fade further.
    float dt = lastUpdateFrame_ < 0 || lastUpdateFrame_ == engine.frameCount
                   ? 0.0f
                   : static_cast<float>(engine.unscaledTime - lastUpdateTime_);
    // The first update has no earlier time to measure from, so it jumps straight to the target.
    if (lastUpdateFrame_ < 0) intensity_ = visible ? brightness : 0.0f;
    float target = visible ? brightness : 0.0f;
    float step = fadeSpeed * dt;
    // The clamp stops an overshoot: from 0.9 towards 1 with fadeSpeed 3 and dt 0.1, the step 0.3
    // lands on 1.
    intensity_ = intensity_ < target ? std::min(target, intensity_ + step) : std::max(target, intensity_ - step);
    lastUpdateFrame_ = engine.frameCount;
    lastUpdateTime_ = engine.unscaledTime;
}

}  // namespace engine
