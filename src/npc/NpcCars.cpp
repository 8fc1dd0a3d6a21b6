/*
 * Plays a vehicle's states by driving all its animators together and switching one looping sound
 * on or off. Each state player records the state, hands a trigger to Drive and then starts or
 * stops the engine. Creation has to come first, because it fills the animator list and the audio
 * source that the players use. Blowing up adds two effects to the scene beside the vehicle.
 */
#include "npc/NpcCars.h"

#include <stdexcept>

#include "assets/GlobalRes.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/resources/AudioClip.h"

namespace FPS::Scripts::Npc {

const int NpcCars::StopTrigger = engine::Animator::StringToHash("Stop");
const int NpcCars::RunTrigger = engine::Animator::StringToHash("Run");

void NpcCars::OnAttached() { Create(); }

void NpcCars::Create() {
    _animators.clear();
    for (engine::Animator* a : gameObject()->GetComponentsInChildren<engine::Animator>(false)) _animators.emplace_back(a);

    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source) source = gameObject()->AddComponent<engine::AudioSource>();
    // A clip the loader cannot resolve is logged by the loader and leaves the vehicle silent.
    source->set_clip(dynamic_cast<engine::AudioClip*>(GlobalRes::Load(ENGINE_SOUND)));
    source->playOnAwake = false;
    source->loop = true;
    source->set_volume(ENGINE_VOLUME);
    source->set_spatialBlend(1.0f);
    source->rolloffMode = engine::AudioRolloffMode::Linear;
    source->Stop();
    _audioSource = engine::Ref<engine::AudioSource>(source);
    // The base step records the pose of the parts, which ResetForReuse later restores, so an
    // override that left it out would have no pose to put back.
    NpcBase::OnAttached();
}

void NpcCars::Drive(int trigger) {
    for (const auto& ref : _animators) {
        engine::Animator* a = ref.get();
        if (!a) continue;
        // Both triggers are cleared first, so that one still pending from an earlier state cannot
        // compete with the new one.
        a->ResetTrigger(StopTrigger);
        a->ResetTrigger(RunTrigger);
        a->SetTrigger(trigger);
        a->speed = LocomotionPlaybackSpeed();
    }
}

void NpcCars::StartEngineSound() {
    if (engine::AudioSource* s = _audioSource.get()) s->Play();
}

void NpcCars::StopEngineSound() {
    if (engine::AudioSource* s = _audioSource.get()) s->Stop();
}

void NpcCars::Idle(int) {
    EnterState(NpcState::IDLE);
    Drive(StopTrigger);
    StopEngineSound();
}

void NpcCars::Run(int) {
    EnterState(NpcState::RUN);
    Drive(RunTrigger);
    StartEngineSound();
}

void NpcCars::Walk(int type) {
    EnterState(NpcState::WALK);
    // Run enters its own state after this one, so a living vehicle told to walk reports RUN from
    // GetCurState.
    Run(type);
    StartEngineSound();  // again: the clip restarts from its beginning
}

void NpcCars::Born(int type) {
    Idle(type);
    // Idle has just entered IDLE; BORN is written back directly so that a new vehicle reports
    // BORN.
    currentState = NpcState::BORN;
    StopEngineSound();
}

void NpcCars::Bomb(int type) {
    NpcBase::Bomb(type);
    // Whether dead or not, the wreck burns.
    LeaveEffect(strFxbomb);
    LeaveEffect(strFxSmoke);
    StopEngineSound();
}

void NpcCars::LeaveEffect(const char* key) {
    engine::GameObject* tpl = GlobalRes::LoadGameObject(key);
    if (!tpl) throw std::runtime_error(std::string("NpcCars.Bomb: the effect '") + key + "' could not be loaded");
    engine::GameObject* fx = engine::Instantiate(tpl);
    engine::Transform* t = fx->transform();
    t->set_localPosition(engine::Vector3::zero());
    t->set_localEulerAngles(engine::Vector3::zero());
    t->set_position(transform()->position());
    // The effect becomes a sibling of the vehicle, not a child, so it does not follow the vehicle
    // or vanish when that object is deactivated. Passing true keeps the world position set above.
    t->SetParent(transform()->parent(), true);
}

void NpcCars::ResetForReuse() {
    // Runs first because it throws for an inactive vehicle, before anything here has changed. It
    // resets only the animator on the vehicle's own object; the loop below covers those of the
    // parts.
    NpcBase::ResetForReuse();
    StopEngineSound();
    for (const auto& ref : _animators) {
        if (engine::Animator* a = ref.get()) {
            a->set_enabled(true);
            a->speed = 1;
            a->Rebind();
        }
    }
}

}  // namespace FPS::Scripts::Npc
