/*
 * Start fixes the world direction from the target once. Each later frame re-expresses it in the
 * target's frame if the rotation changed, then places this object from the resulting local offset.
 */
#include "presentation/ConstantDistance.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {
// The rotation as stored, component by component (not "the same turn").
bool SameComponents(engine::Quaternion a, engine::Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
}  // namespace

void ConstantDistance::Start() {
    FlareEmitter = engine::Ref<engine::Transform>(transform());
    if (!Target) {
        engine::Log::Error("ConstantDistance: '" + gameObject()->name() + "' has no Target to keep its distance from");
        warned_ = true;
        return;
    }
    initialDirection = (transform()->position() - Target->position()).normalized();
    ComputeLocals();
    ComputeWorldPosition();
    transform()->set_position(worldPosition);
}

void ConstantDistance::Update() {
    if (!Target) return;
    const engine::Quaternion rotation = Target->rotation();
    // lastRotation starts as four zeros, which no unit rotation equals, so the first Update
    // computes the locals again.
    if (!SameComponents(rotation, lastRotation)) ComputeLocals();
    ComputeWorldPosition();
    transform()->set_position(worldPosition);
    lastRotation = rotation;
}

void ConstantDistance::ComputeLocals() {
    localDirection = Target->InverseTransformDirection(initialDirection);
    // localDirection comes from a normalized vector, so a Distance of 10 gives a local offset 10
    // long.
    localPosition = localDirection * Distance;
}

void ConstantDistance::ComputeWorldPosition() { worldPosition = Target->TransformPoint(localPosition); }
