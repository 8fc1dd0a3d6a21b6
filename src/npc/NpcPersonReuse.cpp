// Bringing a parked person back as new, and its end.
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Sequence.h"
#include "npc/NpcPerson.h"

namespace FPS::Scripts::Npc {

void NpcPerson::RecordCreatedMaterials() {
    // The renderers' shared materials: SetTexture gives a renderer its own.
    createdMaterials_.clear();
    for (engine::Renderer* r : gameObject()->GetComponentsInChildren<engine::Renderer>(true)) {
        RendererMaterials entry{engine::Ref<engine::Renderer>(r), {}};
        for (engine::Material* m : r->sharedMaterials()) entry.shared.emplace_back(m);
        createdMaterials_.push_back(std::move(entry));
    }
}

void NpcPerson::RestoreMaterials() {
    for (const RendererMaterials& entry : createdMaterials_) {
        engine::Renderer* r = entry.renderer.get();
        if (!r) continue;
        std::vector<engine::Material*> shared;
        for (const auto& m : entry.shared) shared.push_back(m.get());
        r->set_sharedMaterials(shared);
    }
    DropTextureCopies();
}

void NpcPerson::ResetForReuse() {
    // Pending shots first: their bullets hang on guns that are about to go.
    for (Shot& shot : shots_) {
        if (shot.delay) shot.delay->Kill();
        if (engine::GameObject* b = shot.bullet.get()) engine::Object::Destroy(b);
    }
    shots_.clear();
    NpcBase::ResetForReuse();
    StopAiming();
    if (engine::GameObject* marker = aimMarker_.get()) marker->SetActive(false);
    RemoveProps();
    // Out of the ragdoll: the animation drives the bones again, from the pose they were made in
    // (restored by the base reset).
    for (engine::Rigidbody* body : gameObject()->GetComponentsInChildren<engine::Rigidbody>(false)) {
        if (body->isKinematic()) continue;
        body->set_velocity(engine::Vector3::zero());
        body->set_angularVelocity(engine::Vector3::zero());
    }
    SetRigidbodiesKinematic(true);
    ForgetRagdoll();
    RestoreCreatedPose();  // again: the bodies may have moved the bones since the base reset
    if (engine::GameObject* shadow = shadowObj.get()) shadow->SetActive(true);
    RestoreMaterials();
}

void NpcPerson::OnDestroy() {
    NpcBase::OnDestroy();
    if (engine::GameObject* marker = aimMarker_.get()) engine::Object::Destroy(marker);
    aimMarker_.reset();
    DropTextureCopies();
}

}  // namespace FPS::Scripts::Npc
