// A person's ragdoll: handed to physics by the fall, held where it lies once it is still.
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "npc/NpcPerson.h"

namespace FPS::Scripts::Npc {

void NpcPerson::ReleaseRagdoll() {
    SetRigidbodiesKinematic(false);
    fallingBodies_.clear();
    for (engine::Rigidbody* body : gameObject()->GetComponentsInChildren<engine::Rigidbody>(false))
        fallingBodies_.emplace_back(body);
    fellAt_ = engine::Time::time();
    stillSince_ = -1;
}

// A simulated body anywhere in the world makes every fixed step follow every moved collider of
// the crowd, and the figure's limbs never quite go to sleep. So once the body lies still, or at
// the latest some seconds after the fall, its bodies become kinematic where they are: the body
// stays as it fell, and shots still find its zones.
void NpcPerson::SettleRagdoll() {
    const float now = engine::Time::time();
    bool still = true;
    for (const auto& ref : fallingBodies_) {
        engine::Rigidbody* body = ref.get();
        if (!body || body->isKinematic()) continue;
        if (body->velocity().sqrMagnitude() > RAGDOLL_STILL_SPEED * RAGDOLL_STILL_SPEED) {
            still = false;
            break;
        }
    }
    if (!still) stillSince_ = -1;
    else if (stillSince_ < 0) stillSince_ = now;
    const bool lainStill = stillSince_ >= 0 && now - stillSince_ >= RAGDOLL_STILL_FOR;
    if (!lainStill && now - fellAt_ < RAGDOLL_HELD_AFTER) return;
    for (const auto& ref : fallingBodies_)
        if (engine::Rigidbody* body = ref.get()) body->set_isKinematic(true);
    ForgetRagdoll();
}

void NpcPerson::ForgetRagdoll() {
    fallingBodies_.clear();
    fellAt_ = -1;
    stillSince_ = -1;
}

}  // namespace FPS::Scripts::Npc
