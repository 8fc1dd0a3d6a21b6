#include "npc/NpcBase.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/device/Haptics.h"
#include "engine/lua/ScriptCallback.h"
#include "engine/tween/Tweens.h"
#include "npc/NpcMarkers.h"

namespace FPS::Scripts::Npc {

std::string NpcBase::StateName(NpcState state) {
    switch (state) {
        case NpcState::BORN: return "BORN";
        case NpcState::IDLE: return "IDLE";
        case NpcState::WALK: return "WALK";
        case NpcState::RUN: return "RUN";
        case NpcState::FALLDOWN: return "FALLDOWN";
        case NpcState::SHOOT: return "SHOOT";
        case NpcState::BOMB: return "BOMB";
        case NpcState::SCARED: return "SCARED";
        case NpcState::ESCAPE: return "ESCAPE";
    }
    return std::to_string(static_cast<int>(state));
}

void NpcBase::Init(int id, const std::string& path) {
    Id = id;
    Path = path;
    CurrentWaypointIndex = 0;
    TotalWayPointIndex = 0;
    isDeath = false;
    animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    RegisterStates();
    PlayState(NpcState::BORN, 0);
    for (NpcInjuryLevel* zone : gameObject()->GetComponentsInChildren<NpcInjuryLevel>(false)) zone->NpcId = Id;
}

void NpcBase::RegisterStates() {
    // Bound through the virtual players, so each state plays the most derived override. Built
    // afresh on every Init: a pooled NPC initialised again gets the same table as a new one.
    stateDict.clear();
    stateDict.emplace(NpcState::BORN, [this](int t) { Born(t); });
    stateDict.emplace(NpcState::IDLE, [this](int t) { Idle(t); });
    stateDict.emplace(NpcState::WALK, [this](int t) { Walk(t); });
    stateDict.emplace(NpcState::RUN, [this](int t) { Run(t); });
    stateDict.emplace(NpcState::SHOOT, [this](int t) { Shoot(t); });
    stateDict.emplace(NpcState::FALLDOWN, [this](int t) { Falldown(t); });
    stateDict.emplace(NpcState::BOMB, [this](int t) { Bomb(t); });
    stateDict.emplace(NpcState::SCARED, [this](int t) { Scared(t); });
}

void NpcBase::PlayState(NpcState state, int type) {
    currentState = state;
    // Before the player runs, so that the fall-down player already sees a dead NPC.
    if (state == NpcState::FALLDOWN && !isDeath) isDeath = true;
    auto player = stateDict.find(state);
    if (player == stateDict.end())
        throw std::out_of_range("NpcBase.PlayState: the state " + StateName(state) + " has no player");
    player->second(type);
}

void NpcBase::ResetAnimatorSpeed() {
    if (engine::Animator* a = animator.get()) a->speed = 1;
}

void NpcBase::ExceptRespTimer(float respTime, engine::lua::Function callback) {
    int id = reactions_.Schedule(respTime, std::move(callback), "NpcBase.ExceptRespTimer", Id);
    if (id != 0) respTimerId = id;
}

void NpcBase::ExceptRespTimer(float respTime, std::function<void()> callback) {
    int id = reactions_.Schedule(respTime, std::move(callback), Id);
    if (id != 0) respTimerId = id;
}

void NpcBase::ForgetFiredReaction(int firedId) {
    // Before the callback runs, unless a newer reaction has taken its place, so that a callback
    // that schedules again keeps its new id.
    if (firedId > 0 && respTimerId == firedId) respTimerId = 0;
}

void NpcBase::RemoveExceptRespTimer() {
    reactions_.CancelAll();
    respTimerId = 0;
}

void NpcBase::ResetForReuse() {
    // Parked objects are inactive, and most of what a reset touches is found among the active
    // parts only: reset half an NPC and it would not be a new one.
    if (!gameObject()->activeInHierarchy())
        throw std::logic_error("NpcBase.ResetForReuse: the NPC '" + gameObject()->name() +
                               "' is inactive; activate it before resetting it");
    RemoveExceptRespTimer();
    // Path tweens move the transform, other tweens may belong to the object or this behaviour.
    engine::Tweens::Kill(transform());
    engine::Tweens::Kill(gameObject());
    engine::Tweens::Kill(this);
    stateDict.clear();
    currentState = NpcState::BORN;
    isDeath = false;
    actionSpeed = 1;
    moveSpeed = 1;
    CurrentWaypointIndex = 0;
    TotalWayPointIndex = 0;
    if (auto* a = GetComponent<engine::Animator>()) {
        a->set_enabled(true);
        a->speed = 1;
        a->Rebind();
    }
    // The animators write their next pose in the next frame; until then the parts stand as
    // they were made, not as the previous life left them.
    RestoreCreatedPose();
}

void NpcBase::OnDestroy() { RemoveExceptRespTimer(); }

void NpcBase::RecordCreatedPose() {
    createdPose_.clear();
    for (engine::Transform* t : gameObject()->GetComponentsInChildren<engine::Transform>(true)) {
        if (t == transform()) continue;  // the NPC's own pose is the NPC system's to set
        createdPose_.push_back({engine::Ref<engine::Transform>(t), t->localPosition(), t->localRotation(), t->localScale()});
    }
}

void NpcBase::RestoreCreatedPose() {
    for (const CreatedPose& pose : createdPose_) {
        if (engine::Transform* t = pose.part.get()) {
            t->set_localPosition(pose.localPosition);
            t->set_localRotation(pose.localRotation);
            t->set_localScale(pose.localScale);
        }
    }
}

void NpcBase::Born(int type) {
    Idle(type);
    currentState = NpcState::BORN;
}

void NpcBase::Idle(int) { EnterState(NpcState::IDLE); }
void NpcBase::Walk(int) { EnterState(NpcState::WALK); }
void NpcBase::Run(int) { EnterState(NpcState::RUN); }
void NpcBase::Shoot(int) { EnterState(NpcState::SHOOT); }
void NpcBase::Falldown(int) { EnterState(NpcState::FALLDOWN); }
void NpcBase::Scared(int) { EnterState(NpcState::SCARED); }

void NpcBase::Bomb(int) {
    if (isDeath) return;
    currentState = NpcState::BOMB;
    engine::Haptics::HeavyImpact();
}

}  // namespace FPS::Scripts::Npc
