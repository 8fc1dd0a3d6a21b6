#pragma once
// A lens-flare emitter: the flare's settings and the camera it renders for. Each frame the render
// pass updates the flare for that camera (or the main camera when none is set): where the
// emitter appears in the camera's viewport, whether it is in view, and the brightness it fades
// towards. Nothing is drawn; the state is what presentation code and tests read.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "engine/resources/AssetRef.h"
#include "engine/resources/Texture2D.h"

namespace engine {

class LensFlareEmitter : public Behaviour {
public:
    // Settings.
    float brightness = 1.0f;
    Color color = Color::white();
    // Units of intensity per second that the flare fades in or out by.
    float fadeSpeed = 3.0f;
    float scale = 1.0f;
    Texture2D* flareTexture() const { return texture_.get(); }
    void set_flareTexture(Texture2D* t) { texture_ = AssetRef<Texture2D>(t); }
    Ref<Camera> renderCamera;

    // Makes the flare render for `camera` (null: the main camera).
    void SetCamera(Camera* camera) { renderCamera = Ref<Camera>(camera); }
    // Brings the flare up to date for its camera now (the render pass does it every frame).
    void UpdateFlare();

    // What the last update found.
    Vector3 viewportPosition() const { return viewportPosition_; }
    bool inView() const { return inView_; }
    // From 0 (hidden) to brightness, fading by fadeSpeed per second of unscaled time.
    float intensity() const { return intensity_; }
    int updateCount() const { return updates_; }

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("brightness", brightness);
        v("color", color);
        v("fadeSpeed", fadeSpeed);
        v("scale", scale);
        v("texture", texture_);
        v("renderCamera", renderCamera);
    }

private:
    AssetRef<Texture2D> texture_;
    Vector3 viewportPosition_;
    bool inView_ = false;
    float intensity_ = 0;
    int updates_ = 0;
    int lastUpdateFrame_ = -1;
    double lastUpdateTime_ = 0;
};

}  // namespace engine
