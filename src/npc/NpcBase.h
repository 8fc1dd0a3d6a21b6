#pragma once
// The behaviour on every non-player character: people (NpcPerson), vehicles (NpcCars) and
// explosive props (NpcExplosive). It holds the NPC's identity, the state it last played and the
// table that maps each state to the player that plays it, the speeds that keep locomotion clips
// in step with the NPC's real movement, the waypoint counters the level scripts use, and the
// delayed reactions to an unexpected event. The level scripts decide what an NPC does and when.
//
// Life of an NPC: the subclass is added to an instance of its template (its creation step runs
// at once, see the subclasses), `Init` registers the states and plays BORN, the scripts play
// states in any order, and FALLDOWN marks it dead. A pooled object is brought back with
// `ResetForReuse()` followed by `Init` (docs/npc.md).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/lua/Value.h"
#include "npc/NpcReactions.h"

namespace FPS::Scripts::Npc {

class NpcBase : public engine::Behaviour {
public:
    enum class NpcState { BORN = 0, IDLE = 1, WALK = 2, RUN = 3, FALLDOWN = 4, SHOOT = 5, BOMB = 6, SCARED = 7, ESCAPE = 8 };
    // The level's kinds of NPC: a person, or any other value a vehicle.
    enum class NpcType { PERSON = 0, CARS = 1 };
    enum class NpcLocate { TARGET = 0, PASSERBY = 1 };
    enum class TextureType { DEFAULT = 0, SPECIAL = 1, RANDOM = 2 };

    // Natural ground speed of the locomotion clip now playing; the subclasses set it per variant.
    float actionSpeed = 1;
    // The NPC's actual movement speed, set by the scripts.
    float moveSpeed = 1;
    // The animation controller on the NPC's own object, found at Init.
    engine::Ref<engine::Animator> animator;
    // Each playable state and its player, filled at Init. ESCAPE has none.
    std::map<NpcState, std::function<void(int)>> stateDict;
    NpcState currentState = NpcState::BORN;
    // Set when the NPC falls down; from then on the players no longer change currentState.
    bool isDeath = false;
    int Id = 0;
    // The template's path, the pool's key.
    std::string Path;
    int CurrentWaypointIndex = 0;
    int TotalWayPointIndex = 0;
    // The newest pending reaction timer: 0 when none is pending, -1 when the last reaction ran
    // at once (a delay under a millisecond).
    int respTimerId = 0;

    template <class V>
    void Fields(V& v) {
        v("actionSpeed", actionSpeed);
        v("moveSpeed", moveSpeed);
        v("animator", animator);
        v("currentState", currentState);
        v("isDeath", isDeath);
        v("Id", Id);
        v("Path", Path);
        v("CurrentWaypointIndex", CurrentWaypointIndex);
        v("TotalWayPointIndex", TotalWayPointIndex);
        v("respTimerId", respTimerId);
    }

    // Sets up the NPC: identity, counters, the animator, the state table (rebuilt on every
    // call, so a second Init is safe), BORN, and the NPC id on every hit zone below it.
    void Init(int id, const std::string& path);
    // Stores `state`, marks the NPC dead on FALLDOWN, and runs the state's player with the
    // variant `type` (-1 lets a person choose one at random). A state without a player
    // (ESCAPE, or any state before Init) is stored and then fails with std::out_of_range.
    void PlayState(NpcState state, int type);
    NpcState GetCurState() const { return currentState; }
    // Stores the movement speed; the playback speed follows at the next locomotion state.
    void SetAnimatorSpeed(float speed) { moveSpeed = speed; }
    void ResetAnimatorSpeed();

    // Calls `callback` once `respTime` seconds of game time from now (at once under a
    // millisecond) and keeps the timer's id in respTimerId. Earlier pending reactions stay
    // pending. When the timer service has no free id the reaction is refused: an error line is
    // logged and nothing else changes.
    void ExceptRespTimer(float respTime, engine::lua::Function callback);
    void ExceptRespTimer(float respTime, std::function<void()> callback);
    // Cancels every reaction of this NPC that is still pending; never another owner's timer.
    void RemoveExceptRespTimer();
    // Pending reactions of this NPC.
    size_t PendingReactionCount() const { return reactions_.PendingCount(); }

    // Props and shooting; people implement them, vehicles and explosives keep these empty ones.
    virtual void CarryBriefcase(bool /*carry*/) {}
    virtual void Hat() {}
    virtual void Mask() {}
    virtual void BodyBomb() {}
    virtual void ShootAtPos(engine::Vector3 /*pos*/) {}
    virtual void ShootAtNpc(engine::Transform* /*target*/) {}
    virtual void ShootAtCamera(engine::Transform* /*target*/) {}
    virtual void SetTexture(const std::string& /*texture*/) {}
    virtual void DoShoot(engine::Vector3 /*target*/, const std::string& /*res*/) {}

    // Makes a parked NPC object ready for Init again, as if it had just been created: cancels
    // its reactions and every tween of the object, clears the state and the speeds, and
    // re-enables its animator from the default state. The subclasses also undo what the
    // previous life added (props, aim marker, ragdoll, textures, sound). The object must be
    // active (the pool activates it first). Creation is not run again, so nothing it added
    // (hit zones, the engine sound) is added twice. An inactive NPC is refused with
    // std::logic_error, unchanged.
    virtual void ResetForReuse();

    void OnDestroy() override;

    // The state's name as the enumeration writes it ("ESCAPE"), or its number.
    static std::string StateName(NpcState state);

protected:
    // The creation step of every NPC: records the pose of everything below the NPC's root as
    // the template made it, which ResetForReuse puts back. The subclasses' creation calls it.
    void OnAttached() override { RecordCreatedPose(); }
    void RecordCreatedPose();
    void RestoreCreatedPose();

    // The state players, bound in stateDict to the most derived override.
    virtual void Born(int type);
    virtual void Idle(int type);
    virtual void Walk(int type);
    virtual void Run(int type);
    virtual void Shoot(int type);
    virtual void Falldown(int type);
    virtual void Bomb(int type);
    virtual void Scared(int type);

    // currentState = state unless the NPC is dead.
    void EnterState(NpcState state) {
        if (!isDeath) currentState = state;
    }
    // The playback speed that keeps the clip in step with the movement.
    float LocomotionPlaybackSpeed() const { return moveSpeed / actionSpeed; }

private:
    void RegisterStates();
    void ForgetFiredReaction(int firedId);

    struct CreatedPose {
        engine::Ref<engine::Transform> part;
        engine::Vector3 localPosition;
        engine::Quaternion localRotation;
        engine::Vector3 localScale;
    };

    NpcReactions reactions_{[this](int firedId) { ForgetFiredReaction(firedId); }};
    std::vector<CreatedPose> createdPose_;
};

}  // namespace FPS::Scripts::Npc
