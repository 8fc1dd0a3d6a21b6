#pragma once
// A human NPC: a rigged figure whose animator has a trigger and a variant parameter for idle,
// walk, run, scared, death and shoot. It turns each state into those parameters (choosing
// variants at random on -1), keeps walk and run clips in step with the movement speed, attaches
// props to its bones, marks its body parts as hit zones, becomes a ragdoll on a physics death
// (held where it lies once it is still), turns its upper body towards what it aims at after
// each frame's animation, fires visible bullets from its gun and swaps its body and head
// textures.
//
// Creation (when the component is added, before Init) finds the shadow and the bones, adds the
// twelve hit zones and makes every rigid body kinematic, so the animation drives the ragdoll.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/resources/Material.h"
#include "engine/resources/Texture2D.h"
#include "npc/NpcBase.h"
#include "npc/NpcGun.h"
#include "npc/NpcMarkers.h"

namespace engine {
class Renderer;
class Rigidbody;
class Sequence;
}

namespace FPS::Scripts::Npc {

class NpcPerson : public NpcBase {
public:
    // Asset keys of the props and the explosion.
    static constexpr const char* strSniper = "Assets/FPS/Res/Character/Prefabs/sniper.prefab";
    static constexpr const char* strRifle = "Assets/FPS/Res/Character/Prefabs/rifle.prefab";
    static constexpr const char* strHandgun = "Assets/FPS/Res/Character/Prefabs/handgun.prefab";
    static constexpr const char* strBodybomb = "Assets/FPS/Res/Character/Prefabs/C4.prefab";
    static constexpr const char* strCase = "Assets/FPS/Res/Character/Prefabs/briefcase.prefab";
    static constexpr const char* strPhoner = "Assets/FPS/Res/Character/Prefabs/phoneR.prefab";
    static constexpr const char* strPhonel = "Assets/FPS/Res/Character/Prefabs/phoneL.prefab";
    static constexpr const char* strFxbomb = "Assets/FPS/Res/FX/Prefab/FX_boomb.prefab";
    static constexpr const char* strHat = "Assets/FPS/Res/Character/Prefabs/hat.prefab";
    static constexpr const char* strMask = "Assets/FPS/Res/Character/Prefabs/mask.prefab";

    // Bullets fly at this many units per second and are destroyed after this many flight times.
    static constexpr float BULLET_SPEED = 100.0f;
    static constexpr float BULLET_LIFE_FLIGHTS = 20.0f;
    static constexpr float SHOT_DELAY = 0.02f;
    // Falldown with this variant hands the body to physics.
    static constexpr int RAGDOLL = -10000;
    // A fallen ragdoll is held where it lies (its bodies kinematic again) once every body has
    // moved slower than this many units a second for this long, or at the latest this long
    // after the fall (game time). Lying still it looks the same, and the physics world has
    // nothing simulated left to step the crowd's moves for.
    static constexpr float RAGDOLL_STILL_SPEED = 0.25f;
    static constexpr float RAGDOLL_STILL_FOR = 1.0f;
    static constexpr float RAGDOLL_HELD_AFTER = 10.0f;

    // Animator parameters, hashed once.
    static const int IdleTrigger, IdleType1, RunTrigger, RunType, ScaredTrigger, ScaredType1, WalkTrigger, WalkType,
        DeathTrigger, DeathType, ShootTrigger, ShootType;

    // Bone paths below the NPC's root.
    static constexpr const char* HIPS = "mixamorig:Hips";
    static constexpr const char* UPPER_PATH = "mixamorig:Hips/mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2";
    static const std::string LEFT_HAND_PATH, RIGHT_HAND_PATH, HEAD_PATH, HEAD_TOP_END_PATH, LEFT_SHOULDER_PATH,
        RIGHT_SHOULDER_PATH;
    struct HitZone {
        std::string path;
        int level;
    };
    // The twelve bones that carry a hit zone, with their levels.
    static const std::array<HitZone, 12>& HitZones();

    // Variant tables. Natural ground speeds of the walk and run variants (none for a variant
    // outside the table: actionSpeed is then left as it is), and the gun of a shoot variant.
    static std::optional<float> WalkSpeedOf(int variant);
    static std::optional<float> RunSpeedOf(int variant);
    static std::optional<NpcGunType> GunOf(int shootVariant);
    static constexpr int IDLE_VARIANTS = 7, WALK_VARIANTS = 6, RUN_VARIANTS = 2, SCARED_VARIANTS = 5,
                         DEATH_VARIANTS = 15;

    engine::Ref<engine::GameObject> shadowObj;
    engine::Ref<engine::Transform> leftHand, rightHand;
    engine::Ref<engine::Transform> head, headTopEnd;
    engine::Ref<engine::Transform> upper;
    engine::Ref<engine::Transform> leftShoulder, rightShoulder;
    engine::Ref<engine::Transform> aimTransform;
    bool aiming = false;

    template <class V>
    void Fields(V& v) {
        NpcBase::Fields(v);
        v("shadowObj", shadowObj);
        v("leftHand", leftHand);
        v("rightHand", rightHand);
        v("head", head);
        v("headTopEnd", headTopEnd);
        v("upper", upper);
        v("leftShoulder", leftShoulder);
        v("rightShoulder", rightShoulder);
        v("aimTransform", aimTransform);
        v("aiming", aiming);
    }

    // Props. Each goes on its bone only when the bone exists and no prop of its kind hangs
    // below it already.
    void CarryBriefcase(bool carry) override;
    void Hat() override;
    void Mask() override;
    void BodyBomb() override;

    // Start aiming (without an upper spine they do nothing). ShootAtPos aims at a point through
    // the NPC's one aim marker, made on first use and ended with the NPC.
    void ShootAtPos(engine::Vector3 pos) override;
    void ShootAtNpc(engine::Transform* target) override;
    void ShootAtCamera(engine::Transform* target) override;
    // Fires one bullet of the template "Assets/FPS/Res/" + res + ".prefab" at `target` from the
    // gun in the right hand (nothing without a gun; an error without a right hand).
    void DoShoot(engine::Vector3 target, const std::string& res) override;
    // Body texture `texPath` and, with a "Head" child, its "_Head.png" sibling, each as a
    // private copy on the renderer's own material.
    void SetTexture(const std::string& texPath) override;
    // The head texture's key for a body texture path: cut after the last "_", then "Head.png".
    static std::string HeadTexturePath(const std::string& texPath);

    void ResetForReuse() override;

    // The aim marker ShootAtPos uses (null until the first call).
    engine::GameObject* aimMarker() const { return aimMarker_.get(); }
    // Bullets spawned by DoShoot that still exist (in the gun or in flight).
    std::vector<engine::GameObject*> LiveBullets() const;

    void LateUpdate() override;
    void OnDestroy() override;

protected:
    void OnAttached() override;

    void Born(int type) override;
    void Idle(int type) override;
    void Walk(int type) override;
    void Run(int type) override;
    void Shoot(int type) override;
    void Falldown(int type) override;
    void Bomb(int type) override;
    void Scared(int type) override;

private:
    void Create();
    void ResetTriggers();
    engine::Animator& RequireAnimator(const char* state);
    // Turns the whole NPC about the vertical to face the point.
    void FaceHorizontally(engine::Vector3 point);
    void StartAiming(engine::Transform* target);
    void StopAiming();
    void AimUpperBody();

    // The template `key` as a child of `bone` with the template's own local pose.
    engine::GameObject* Attach(const char* key, engine::Transform* bone);
    // The first prop with this marker below `bone` that is not on its way out.
    template <class Marker>
    static Marker* PropBelow(engine::Transform* bone) {
        if (!bone) return nullptr;
        for (Marker* m : bone->gameObject()->template GetComponentsInChildren<Marker>(true))
            if (!m->gameObject()->IsDestroyRequested()) return m;
        return nullptr;
    }
    template <class Marker>
    void AttachOnce(const char* key, engine::Transform* bone) {
        if (bone && !PropBelow<Marker>(bone)) Attach(key, bone);
    }
    void PutGunInRightHand(NpcGunType type);
    void SetRigidbodiesKinematic(bool kinematic);
    // The ragdoll's fall, and its hold once it lies still (checked after each frame's animation).
    void ReleaseRagdoll();
    void SettleRagdoll();
    void ForgetRagdoll();

    void FireBullet(engine::Ref<engine::GameObject> bullet, engine::Ref<NpcGun> gun, engine::Vector3 target);
    void ForgetFinishedShots();

    // What the previous life added, undone by ResetForReuse.
    void RecordCreatedMaterials();
    void RemoveProps();
    void RestoreMaterials();
    void DropTextureCopies();
    engine::Texture2D* CopyTexture(const engine::Texture2D& source);

    struct RendererMaterials {
        engine::Ref<engine::Renderer> renderer;
        std::vector<engine::Ref<engine::Material>> shared;
    };
    struct Shot {
        std::shared_ptr<engine::Sequence> delay;
        engine::Ref<engine::GameObject> bullet;
    };

    engine::Ref<engine::GameObject> aimMarker_;
    std::vector<RendererMaterials> createdMaterials_;
    std::vector<engine::Ref<engine::Texture2D>> textureCopies_;
    std::vector<engine::Ref<engine::GameObject>> explosions_;
    std::vector<Shot> shots_;
    // While a released ragdoll has not been held yet: its bodies, when it fell and since when
    // it has lain still (game time; -1: not yet).
    std::vector<engine::Ref<engine::Rigidbody>> fallingBodies_;
    float fellAt_ = -1;
    float stillSince_ = -1;
};

}  // namespace FPS::Scripts::Npc
