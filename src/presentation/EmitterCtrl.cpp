/*
 * Looks up the flare emitter once on waking and forwards to it; without one, an error is logged
 * and later calls do nothing.
 */
#include "presentation/EmitterCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void EmitterCtrl::Awake() {
    emittter = engine::Ref<engine::LensFlareEmitter>(GetComponent<engine::LensFlareEmitter>());
    if (!emittter) engine::Log::Error("EmitterCtrl: '" + gameObject()->name() + "' has no LensFlareEmitter");
}

void EmitterCtrl::SetCamera(engine::Camera* camera) {
    if (emittter) emittter->SetCamera(camera);
}

void EmitterCtrl::Close() {
    if (emittter) emittter->set_enabled(false);
}
