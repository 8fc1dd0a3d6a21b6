// A person's aiming (the upper body follows the aim after each frame's animation) and its shots.
#include <algorithm>
#include <stdexcept>

#include "assets/GlobalRes.h"
#include "engine/core/Random.h"
#include "engine/core/SceneLoader.h"
#include "engine/math/Mathf.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "npc/NpcPerson.h"

namespace FPS::Scripts::Npc {

using engine::Vector3;

void NpcPerson::FaceHorizontally(Vector3 point) {
    const Vector3 own = transform()->position();
    transform()->LookAt(Vector3(point.x, own.y, point.z));
}

void NpcPerson::StartAiming(engine::Transform* target) {
    aimTransform = engine::Ref<engine::Transform>(target);
    aiming = true;
}

void NpcPerson::StopAiming() {
    aiming = false;
    aimTransform.reset();
}

void NpcPerson::ShootAtPos(Vector3 pos) {
    if (!upper) return;
    FaceHorizontally(pos);
    // One marker per NPC, moved to each new point, instead of a new scene object per call.
    engine::GameObject* marker = aimMarker_.get();
    if (!marker) {
        marker = engine::GameObject::Create("AimMarker_" + gameObject()->name());
        aimMarker_ = engine::Ref<engine::GameObject>(marker);
    }
    marker->SetActive(true);
    marker->transform()->set_position(pos);
    StartAiming(marker->transform());
}

void NpcPerson::ShootAtNpc(engine::Transform* target) {
    if (!upper) return;
    if (!target) throw std::invalid_argument("NpcPerson.ShootAtNpc: no target");
    FaceHorizontally(target->position());
    StartAiming(target);
}

void NpcPerson::ShootAtCamera(engine::Transform* target) {
    if (!upper) return;
    if (!target) throw std::invalid_argument("NpcPerson.ShootAtCamera: no target");
    FaceHorizontally(target->position());
    StartAiming(target);
}

void NpcPerson::LateUpdate() {
    if (fellAt_ >= 0) SettleRagdoll();
    if (!aiming) return;
    engine::Transform* aim = aimTransform.get();
    // A target destroyed or taken out of play (a parked NPC) ends the aim.
    if (!aim || !aim->gameObject()->activeInHierarchy()) {
        StopAiming();
        return;
    }
    AimUpperBody();
}

void NpcPerson::AimUpperBody() {
    engine::Transform* spine = upper.get();
    engine::Transform* aim = aimTransform.get();
    if (!spine || !aim) return;
    const Vector3 target = aim->position();
    FaceHorizontally(target);
    // Unsigned: the upper body leans back by the elevation whether the target is above or below.
    const float angle = Vector3::Angle(transform()->position() - target, -transform()->forward());
    spine->Rotate(Vector3::right(), -angle, engine::Space::Self);
}

void NpcPerson::DoShoot(Vector3 target, const std::string& res) {
    engine::Transform* hand = rightHand.get();
    if (!hand) throw std::runtime_error("NpcPerson.DoShoot: the NPC '" + gameObject()->name() + "' has no right hand");
    NpcGun* gun = PropBelow<NpcGun>(hand);
    if (!gun) return;
    engine::GameObject* fire = gun->Fire.get();
    if (!fire) throw std::runtime_error("NpcPerson.DoShoot: the gun '" + gun->gameObject()->name() + "' has no Fire object");
    const std::string key = "Assets/FPS/Res/" + res + ".prefab";
    engine::GameObject* tpl = GlobalRes::LoadGameObject(key);
    if (!tpl) throw std::runtime_error("NpcPerson.DoShoot: the bullet '" + key + "' could not be loaded");
    engine::GameObject* bullet = engine::Instantiate(tpl, fire->transform(), false);
    bullet->transform()->set_localPosition(Vector3::zero());

    ForgetFinishedShots();
    engine::Ref<NpcPerson> self(this);
    engine::Ref<engine::GameObject> bulletRef(bullet);
    engine::Ref<NpcGun> gunRef(gun);
    auto delay = engine::Tweens::NewSequence();
    delay->AppendInterval(SHOT_DELAY).AppendCallback([self, bulletRef, gunRef, target] {
        if (NpcPerson* npc = self.get()) npc->FireBullet(bulletRef, gunRef, target);
    });
    // The NPC's own: it ends quietly with the NPC (and its bullet, which is still on the gun).
    delay->SetTarget(gameObject());
    shots_.push_back({delay, bulletRef});
}

void NpcPerson::FireBullet(engine::Ref<engine::GameObject> bulletRef, engine::Ref<NpcGun> gunRef, Vector3 target) {
    engine::GameObject* bullet = bulletRef.get();
    if (!bullet) return;  // its gun went meanwhile, and the bullet with it
    NpcGun* gun = gunRef.get();
    // A dead shooter does not fire, nor one taken out of play; its bullet is removed rather
    // than left on the gun.
    if (currentState == NpcState::FALLDOWN || !gun || !gameObject()->activeInHierarchy()) {
        engine::Object::DestroyImmediate(bullet);
        return;
    }
    gun->ShowFireEffect();

    engine::Transform* t = bullet->transform();
    const Vector3 from = t->position();
    Vector3 d = target - from;
    // A little spread: a step of about 0.0014 from no turn towards a random rotation.
    const engine::Quaternion r = engine::Random::rotation();
    const float fraction = engine::Mathf::Lerp(0.0f, 5.0f, 0.100000024f) / 360.0f;
    d = engine::Quaternion::Slerp(engine::Quaternion::identity(), r, fraction) * d;
    t->set_rotation(engine::Quaternion::LookRotation(d));
    const float distance = (target - from).magnitude();
    const Vector3 end = from + d.normalized() * distance;
    const float flight = distance / BULLET_SPEED;

    engine::Ref<NpcPerson> self(this);
    engine::Ref<engine::Transform> bulletTransform(t);
    engine::Tweens::Move(t, end, flight)->OnStart([self, bulletTransform] {
        // From here on it no longer follows the gun.
        engine::Transform* b = bulletTransform.get();
        if (!b) return;
        NpcPerson* npc = self.get();
        b->SetParent(npc ? npc->transform()->parent() : nullptr, true);
    });
    engine::Object::Destroy(bullet, flight * BULLET_LIFE_FLIGHTS);
}

void NpcPerson::ForgetFinishedShots() {
    shots_.erase(std::remove_if(shots_.begin(), shots_.end(),
                                [](const Shot& s) { return !s.bullet && (!s.delay || !s.delay->IsActive()); }),
                 shots_.end());
}

std::vector<engine::GameObject*> NpcPerson::LiveBullets() const {
    std::vector<engine::GameObject*> out;
    for (const Shot& s : shots_)
        if (engine::GameObject* b = s.bullet.get(); b && !b->IsDestroyRequested()) out.push_back(b);
    return out;
}

}  // namespace FPS::Scripts::Npc
