// A person's creation, its state players and variant tables.
#include "npc/NpcPerson.h"

#include <stdexcept>

#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "npc/NpcMarkers.h"

namespace FPS::Scripts::Npc {

using engine::Animator;

// Each state has a trigger that starts it and an integer that selects the variant. The strings
// must match the parameter names in the animation controller; the hashes are computed once, at
// static initialisation.
const int NpcPerson::IdleTrigger = Animator::StringToHash("IdleTrigger");
const int NpcPerson::IdleType1 = Animator::StringToHash("IdleType");
const int NpcPerson::RunTrigger = Animator::StringToHash("RunTrigger");
const int NpcPerson::RunType = Animator::StringToHash("RunType");
const int NpcPerson::ScaredTrigger = Animator::StringToHash("ScaredTrigger");
const int NpcPerson::ScaredType1 = Animator::StringToHash("ScaredType");
const int NpcPerson::WalkTrigger = Animator::StringToHash("WalkTrigger");
const int NpcPerson::WalkType = Animator::StringToHash("WalkType");
const int NpcPerson::DeathTrigger = Animator::StringToHash("DeathTrigger");
const int NpcPerson::DeathType = Animator::StringToHash("DeathType");
const int NpcPerson::ShootTrigger = Animator::StringToHash("ShootTrigger");
const int NpcPerson::ShootType = Animator::StringToHash("ShootType");

const std::string NpcPerson::LEFT_HAND_PATH = std::string(UPPER_PATH) +
    "/mixamorig:LeftShoulder/mixamorig:LeftArm/mixamorig:LeftForeArm/mixamorig:LeftHand";
const std::string NpcPerson::RIGHT_HAND_PATH = std::string(UPPER_PATH) +
    "/mixamorig:RightShoulder/mixamorig:RightArm/mixamorig:RightForeArm/mixamorig:RightHand";
const std::string NpcPerson::HEAD_PATH = std::string(UPPER_PATH) + "/mixamorig:Neck/mixamorig:Head";
// Built from HEAD_PATH, so it must stay below it: statics of one file are initialised from top to
// bottom.
const std::string NpcPerson::HEAD_TOP_END_PATH = HEAD_PATH + "/mixamorig:HeadTop_End";
const std::string NpcPerson::LEFT_SHOULDER_PATH = std::string(UPPER_PATH) + "/mixamorig:LeftShoulder";
const std::string NpcPerson::RIGHT_SHOULDER_PATH = std::string(UPPER_PATH) + "/mixamorig:RightShoulder";

// Ten body and limb bones get level 1, the neck and head level 2. The table is built on the first
// call and shared by every person afterwards.
const std::array<NpcPerson::HitZone, 12>& NpcPerson::HitZones() {
    static const std::string upper = UPPER_PATH;
    static const std::array<HitZone, 12> zones{{
        {HIPS, 1},
        {"mixamorig:Hips/mixamorig:LeftUpLeg", 1},
        {"mixamorig:Hips/mixamorig:LeftUpLeg/mixamorig:LeftLeg", 1},
        {"mixamorig:Hips/mixamorig:RightUpLeg", 1},
        {"mixamorig:Hips/mixamorig:RightUpLeg/mixamorig:RightLeg", 1},
        {upper, 1},
        {upper + "/mixamorig:LeftShoulder/mixamorig:LeftArm", 1},
        {upper + "/mixamorig:LeftShoulder/mixamorig:LeftArm/mixamorig:LeftForeArm", 1},
        {upper + "/mixamorig:RightShoulder/mixamorig:RightArm", 1},
        {upper + "/mixamorig:RightShoulder/mixamorig:RightArm/mixamorig:RightForeArm", 1},
        {upper + "/mixamorig:Neck", 2},
        {upper + "/mixamorig:Neck/mixamorig:Head", 2},
    }};
    return zones;
}

// Natural ground speed of each walk clip. A variant outside the table, such as 6, gives no value,
// and Walk then keeps the actionSpeed it already had.
std::optional<float> NpcPerson::WalkSpeedOf(int variant) {
    static constexpr float speeds[WALK_VARIANTS] = {1.7f, 1.7f, 0.9f, 1.1f, 0.9f, 1.1f};
    if (variant < 0 || variant >= WALK_VARIANTS) return std::nullopt;
    return speeds[variant];
}

std::optional<float> NpcPerson::RunSpeedOf(int variant) {
    static constexpr float speeds[RUN_VARIANTS] = {4.0f, 3.0f};
    if (variant < 0 || variant >= RUN_VARIANTS) return std::nullopt;
    return speeds[variant];
}

// The gun that goes with each shoot animation. For a number not listed, such as 17, Shoot still
// plays the animation but leaves the right hand as it is.
std::optional<NpcGunType> NpcPerson::GunOf(int v) {
    switch (v) {
        case 0: case 1: case 3: case 4: case 7: case 9: return NpcGunType::Rifle;
        case 2: case 5: case 6: case 8: case 16: return NpcGunType::HandGun;
        case 10: case 11: case 12: case 13: case 14: case 15: return NpcGunType::Sniper;
        default: return std::nullopt;
    }
}

namespace {

// The variant to play: `type` itself, or a uniform pick among `count` when it is -1.
int Variant(int type, int count) { return type == -1 ? engine::Random::Range(0, count) : type; }

// A skeleton without the bone gives an empty reference, not an error, so code that uses one has to
// check it, as Bomb does with the spine.
engine::Ref<engine::Transform> Bone(engine::Transform* root, std::string_view path) {
    return engine::Ref<engine::Transform>(root->Find(path));
}

}  // namespace

void NpcPerson::OnAttached() { Create(); }

void NpcPerson::Create() {
    engine::Transform* root = transform();
    engine::Transform* shadow = root->Find("shadow");
    shadowObj = engine::Ref<engine::GameObject>(shadow ? shadow->gameObject() : nullptr);
    leftHand = Bone(root, LEFT_HAND_PATH);
    rightHand = Bone(root, RIGHT_HAND_PATH);
    head = Bone(root, HEAD_PATH);
    headTopEnd = Bone(root, HEAD_TOP_END_PATH);
    upper = Bone(root, UPPER_PATH);
    leftShoulder = Bone(root, LEFT_SHOULDER_PATH);
    rightShoulder = Bone(root, RIGHT_SHOULDER_PATH);

    // The zones must exist before Init runs, because Init writes the NPC's id on the ones it
    // finds. Bones missing from this skeleton are skipped.
    for (const HitZone& zone : HitZones()) {
        engine::Transform* bone = root->Find(zone.path);
        // A bone that already carries a zone (an object that had a person before) keeps it:
        // one set of hit zones per object.
        if (!bone || bone->gameObject()->GetComponent<NpcInjuryLevel>()) continue;
        bone->gameObject()->AddComponent<NpcInjuryLevel>()->Level = zone.level;
    }
    // Kinematic bodies ignore gravity and forces, so the limbs follow the animator alone while the
    // person is alive.
    SetRigidbodiesKinematic(true);
    RecordCreatedMaterials();
    NpcBase::OnAttached();
}

void NpcPerson::SetRigidbodiesKinematic(bool kinematic) {
    for (engine::Rigidbody* body : gameObject()->GetComponentsInChildren<engine::Rigidbody>(false))
        body->set_isKinematic(kinematic);
}

// The reference is filled by Init. The players store their state before they ask for it, so when
// this throws, currentState has already changed.
Animator& NpcPerson::RequireAnimator(const char* state) {
    Animator* a = animator.get();
    if (!a) throw std::runtime_error(std::string("NpcPerson.") + state + ": the NPC '" + gameObject()->name() +
                                     "' has no animation controller");
    return *a;
}

// Clears every state's trigger, so that one not yet consumed cannot start an old state after the
// new one. The players call it just before setting their own.
void NpcPerson::ResetTriggers() {
    Animator& a = RequireAnimator("ResetTriggers");
    a.ResetTrigger(IdleTrigger);
    a.ResetTrigger(ScaredTrigger);
    a.ResetTrigger(WalkTrigger);
    a.ResetTrigger(RunTrigger);
    a.ResetTrigger(DeathTrigger);
    a.ResetTrigger(ShootTrigger);
}

// Ignores the variant and plays idle 0. Idle enters IDLE after BORN is stored, so a person reports
// IDLE once Init is done, whereas vehicles and explosives report BORN.
void NpcPerson::Born(int) {
    currentState = NpcState::BORN;
    Idle(0);
}

// Leaves the playback speed as the last Walk or Run set it; ResetAnimatorSpeed is what returns it
// to 1.
void NpcPerson::Idle(int type) {
    EnterState(NpcState::IDLE);
    Animator& a = RequireAnimator("Idle");
    ResetTriggers();
    const int variant = Variant(type, IDLE_VARIANTS);
    // The integer goes in before the trigger, so the variant is in place when the transition is
    // taken. The other players keep the same order.
    a.SetInteger(IdleType1, variant);
    a.SetTrigger(IdleTrigger);
    // Variants 3 and 4 are the phone poses: 4 holds it in the left hand, 3 in the right. A random
    // pick can land on them too, so the test uses the resolved variant, not `type`.
    if (variant == 4) AttachOnce<NpcPhone>(strPhonel, leftHand.get());
    if (variant == 3) AttachOnce<NpcPhone>(strPhoner, rightHand.get());
    StopAiming();
}

void NpcPerson::Walk(int type) {
    EnterState(NpcState::WALK);
    Animator& a = RequireAnimator("Walk");
    ResetTriggers();
    const int variant = Variant(type, WALK_VARIANTS);
    a.SetInteger(WalkType, variant);
    a.SetTrigger(WalkTrigger);
    StopAiming();
    // actionSpeed has to be updated before the playback speed is worked out from it. Variant 2 has
    // a natural speed of 0.9, so with moveSpeed 1.8 the clip plays at 1.8 / 0.9 = 2 times its
    // speed.
    if (auto speed = WalkSpeedOf(variant)) actionSpeed = *speed;
    a.speed = LocomotionPlaybackSpeed();
}

void NpcPerson::Run(int type) {
    EnterState(NpcState::RUN);
    Animator& a = RequireAnimator("Run");
    ResetTriggers();
    // Resolved once and reused: a second random pick could pair the clip of one variant with the
    // speed of the other.
    const int variant = Variant(type, RUN_VARIANTS);
    a.SetInteger(RunType, variant);
    a.SetTrigger(RunTrigger);
    StopAiming();
    // Variant 0 covers 4.0 and variant 1 covers 3.0; with moveSpeed 2, variant 0 plays at half
    // speed.
    if (auto speed = RunSpeedOf(variant)) actionSpeed = *speed;
    a.speed = LocomotionPlaybackSpeed();
}

void NpcPerson::Scared(int type) {
    EnterState(NpcState::SCARED);
    Animator& a = RequireAnimator("Scared");
    ResetTriggers();
    a.SetInteger(ScaredType1, Variant(type, SCARED_VARIANTS));
    a.SetTrigger(ScaredTrigger);
    StopAiming();
}

void NpcPerson::Shoot(int type) {
    EnterState(NpcState::SHOOT);
    Animator& a = RequireAnimator("Shoot");
    ResetTriggers();
    // By now the state is SHOOT and the pending triggers are cleared, but the person keeps its
    // present animation and gun.
    if (type == -1) return;  // no shoot animation is chosen at random
    a.SetInteger(ShootType, type);
    a.SetTrigger(ShootTrigger);
    if (auto gun = GunOf(type)) PutGunInRightHand(*gun);
    // Aiming goes on: a person shoots at what it aims at.
}

void NpcPerson::Falldown(int type) {
    // Through PlayState the person is already dead and in FALLDOWN, so this changes nothing. When
    // Bomb calls this player for a living person, it moves currentState from BOMB to FALLDOWN
    // while isDeath stays false.
    EnterState(NpcState::FALLDOWN);
    Animator& a = RequireAnimator("Falldown");
    if (type == RAGDOLL) {
        // An enabled animator would keep writing the bones' pose over the physics, so it is
        // switched off before the bodies are released. ResetForReuse enables it again.
        a.set_enabled(false);
        ReleaseRagdoll();
    } else {
        ResetTriggers();
        a.SetInteger(DeathType, Variant(type, DEATH_VARIANTS));
        a.SetTrigger(DeathTrigger);
    }
    if (engine::GameObject* shadow = shadowObj.get()) shadow->SetActive(false);
    StopAiming();
}

void NpcPerson::Bomb(int type) {
    // The base returns early for a dead person, but only from its own part: the state and the
    // haptic pulse are skipped, while the explosion and the fall below still happen.
    NpcBase::Bomb(type);
    if (engine::Transform* spine = upper.get()) {
        // A person who wears no bomb gets no explosion effect and simply falls.
        if (NpcBomb* bomb = PropBelow<NpcBomb>(spine)) {
            // The effect hangs from the bomb's parent, not from the bomb, so it outlives the bomb
            // destroyed below and stays at the spot where it was worn.
            engine::Transform* holder = bomb->transform()->parent();
            engine::GameObject* fx = Attach(strFxbomb, holder);
            fx->transform()->set_localPosition(engine::Vector3::zero());
            fx->transform()->set_localEulerAngles(engine::Vector3::zero());
            explosions_.emplace_back(fx);
            engine::Object::Destroy(bomb->gameObject());
        }
    }
    // The body falls with the same variant; only PlayState(FALLDOWN) marks it dead.
    Falldown(type);
}

}  // namespace FPS::Scripts::Npc
