#pragma once
// A vehicle NPC: its animated parts (wheels and the like) have "Stop" and "Run" animations on
// every animator of the vehicle, it plays a looping engine sound while it moves, and it leaves
// an explosion with fire and smoke where it is blown up. actionSpeed stays 1, so the playback
// speed of its animations is moveSpeed.
//
// Creation (when the component is added, before Init) collects the animators of the vehicle
// and its active descendants and gives the vehicle its engine sound. The template has no audio
// source of its own; a source already on the object (from an earlier NpcCars) is reused, so an
// object never carries two engine sounds.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "npc/NpcBase.h"

namespace FPS::Scripts::Npc {

class NpcCars : public NpcBase {
public:
    static constexpr const char* strFxbomb = "Assets/FPS/Res/FX/Prefab/FX_boomb.prefab";
    static constexpr const char* strFxSmoke = "Assets/FPS/Res/FX/Prefab/FX_FireSmoke.prefab";
    static constexpr const char* ENGINE_SOUND = "Assets/FPS/Res/Sounds/carmove.mp3";
    static constexpr float ENGINE_VOLUME = 0.2f;
    static const int StopTrigger, RunTrigger;

    std::vector<engine::Ref<engine::Animator>> _animators;
    engine::Ref<engine::AudioSource> _audioSource;

    template <class V>
    void Fields(V& v) {
        NpcBase::Fields(v);
        v("_animators", _animators);
        v("_audioSource", _audioSource);
    }

    // Stops the engine sound and the animations from their default state; the rest as NpcBase.
    void ResetForReuse() override;

protected:
    void OnAttached() override;

    void Born(int type) override;
    void Idle(int type) override;
    void Walk(int type) override;
    void Run(int type) override;
    void Bomb(int type) override;

private:
    void Create();
    // Resets both triggers, fires `trigger` and sets the playback speed, on every animator.
    void Drive(int trigger);
    void StartEngineSound();
    void StopEngineSound();
    // The effect template as a new root at the vehicle's position, then under its parent.
    void LeaveEffect(const char* key);
};

}  // namespace FPS::Scripts::Npc
