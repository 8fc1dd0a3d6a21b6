#pragma once
// Keeps its object (a lens-flare emitter) at `Distance` from `Target`, in the world direction it
// had from the target at start, however the target turns; it moves with the target. The
// direction is re-expressed in the target's frame only when the target's rotation changes.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class ConstantDistance : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> Target;
    float Distance = 10;
    engine::Ref<engine::Transform> FlareEmitter;  // this object, from start
    engine::Vector3 initialDirection;
    engine::Vector3 worldPosition;
    engine::Vector3 localDirection;
    engine::Vector3 localPosition;
    engine::Quaternion lastRotation{0, 0, 0, 0};

    template <class V>
    void Fields(V& v) {
        v("Target", Target);
        v("Distance", Distance);
    }

    void Start() override;
    void Update() override;

private:
    void ComputeLocals();
    void ComputeWorldPosition();
    bool warned_ = false;
};
