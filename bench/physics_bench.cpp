// One frame of a crowd: 1,000 characters, each a bone hierarchy with 12 capsule and box
// colliders on kinematic bodies (the ragdoll bones a character template carries), every bone
// moved by the animation each frame, then the physics sync and 100 ray casts of 2,000 units
// through the crowd.
//
//   crowd frame, non-allocating : animation + Physics::SyncTransforms + 100 RaycastNonAlloc
//                                 calls into one caller's buffer
//   crowd frame, RaycastAll     : the same with RaycastAll, which returns a new list per call
//   crowd frame + fixed step    : the non-allocating frame plus one physics step (the frame's
//                                 fixed-step slot runs 0 to 2 steps per 60 Hz frame)
//   crowd frame, animated       : the non-allocating frame with the bones written by each
//                                 character's Animator (a looping sway clip with a rotation curve
//                                 for every bone, stepped by the animation pass) instead of by
//                                 the benchmark
//   sync only / rays only       : the parts alone
//
// In the other rows "animation" is what an animator writes, without the controller: a new local
// rotation for every bone (SetLocalPositionAndRotation), a sway by frame number; their Animators
// are disabled. Counters: "hits_per_ray", and "allocs_per_frame" (operator new and Bullet's
// allocator, counted in steady state after warm-up frames).
#include <benchmark/benchmark.h>

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/physics/Rigidbody.h"

namespace {
using bench::g_allocations;

void* CountedAlignedAlloc(size_t size, int alignment) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::aligned_alloc(static_cast<size_t>(alignment), (size + static_cast<size_t>(alignment) - 1) /
                                                                   static_cast<size_t>(alignment) *
                                                                   static_cast<size_t>(alignment));
}
void CountedAlignedFree(void* p) { std::free(p); }
void* CountedAlloc(size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
}  // namespace


using namespace engine;

namespace {

constexpr int kCharacters = 1000;
constexpr int kColumns = 40;
constexpr float kSpacing = 1.5f;
constexpr int kRays = 100;
constexpr float kRayLength = 2000.0f;
constexpr int kWarmUpFrames = 5;

struct Bone {
    Transform* transform;
    Vector3 local;
    Quaternion rest;
};

// The bones' paths below a character's root, for the clip's curves.
const std::vector<std::string>& BonePaths() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> p{"pelvis", "pelvis/spine", "pelvis/spine/chest", "pelvis/spine/chest/head"};
        for (const char* side : {"L", "R"}) {
            std::string s(side);
            p.push_back("pelvis/spine/chest/upperArm." + s);
            p.push_back("pelvis/spine/chest/upperArm." + s + "/lowerArm." + s);
            p.push_back("pelvis/thigh." + s);
            p.push_back("pelvis/thigh." + s + "/shin." + s);
        }
        return p;
    }();
    return paths;
}

// A one-second looping sway: every bone turns about x and z by up to 10 degrees (5 keys).
std::unique_ptr<AnimationClip> SwayClip() {
    std::string curves;
    int b = 0;
    for (const std::string& path : BonePaths()) {
        curves += std::string(curves.empty() ? "" : ",") + R"({"path": ")" + path +
                  R"(", "property": "localEulerAngles", "keys": [)";
        for (int k = 0; k < 5; ++k) {
            float sway = 10.0f * std::sin(static_cast<float>(k) * 1.5707963f + static_cast<float>(b));
            curves += (k ? "," : "") + std::string(R"({"time": )") + std::to_string(k * 0.25) + R"(, "value": [)" +
                      std::to_string(sway) + ", 0, " + std::to_string(sway * 0.5f) + "]}";
        }
        curves += "]}";
        ++b;
    }
    return AnimationClip::FromJson(R"({"length": 1, "loop": true, "curves": [)" + curves + "]}", "sway.anim", "sway");
}

// One character: root at the feet, 12 bones with a kinematic body and a collider each, and an
// Animator on the root (disabled until the animated row turns it on).
class Character {
public:
    Character(Vector3 at, std::vector<Bone>& bones, RuntimeAnimatorController* controller, std::vector<Animator*>& animators) {
        GameObject* root = GameObject::Create("npc");
        root->transform()->set_position(at);
        Transform* pelvis = Add<BoxCollider>(root->transform(), "pelvis", {0, 1.0f, 0}, {0.3f, 0.2f, 0.2f}, bones);
        Transform* spine = Add<CapsuleCollider>(pelvis, "spine", {0, 0.2f, 0}, {0.12f, 0.3f, 1}, bones);
        Transform* chest = Add<BoxCollider>(spine, "chest", {0, 0.25f, 0}, {0.36f, 0.3f, 0.22f}, bones);
        Add<CapsuleCollider>(chest, "head", {0, 0.3f, 0}, {0.1f, 0.28f, 1}, bones);
        for (float side : {-1.0f, 1.0f}) {
            std::string s = side < 0 ? ".L" : ".R";
            Transform* upper =
                Add<CapsuleCollider>(chest, ("upperArm" + s).c_str(), {0.22f * side, 0.1f, 0}, {0.05f, 0.3f, 0}, bones);
            Add<CapsuleCollider>(upper, ("lowerArm" + s).c_str(), {0.28f * side, 0, 0}, {0.045f, 0.28f, 0}, bones);
            Transform* thigh =
                Add<CapsuleCollider>(pelvis, ("thigh" + s).c_str(), {0.1f * side, -0.25f, 0}, {0.07f, 0.42f, 1}, bones);
            Add<CapsuleCollider>(thigh, ("shin" + s).c_str(), {0, -0.45f, 0}, {0.06f, 0.42f, 1}, bones);
        }
        auto* animator = root->AddComponent<Animator>();
        animator->set_runtimeAnimatorController(controller);
        animator->set_enabled(false);
        animators.push_back(animator);
    }

private:
    // A bone under `parent`; for capsules `dims` is radius, height, direction; for boxes the size.
    template <class C>
    static Transform* Add(Transform* parent, const char* name, Vector3 local, Vector3 dims, std::vector<Bone>& bones) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(parent, false);
        go->transform()->set_localPosition(local);
        C* c = go->AddComponent<C>();
        if constexpr (std::is_same_v<C, BoxCollider>) {
            c->set_size(dims);
        } else {
            c->set_radius(dims.x);
            c->set_height(dims.y);
            c->set_direction(static_cast<int>(dims.z));
        }
        go->AddComponent<Rigidbody>()->set_isKinematic(true);
        bones.push_back({go->transform(), local, Quaternion()});
        return go->transform();
    }
};

class Crowd {
public:
    Crowd() {
        RegisterPhysicsModule();
        engine_ = std::make_unique<Engine>(EngineSettings{});
        clip_ = SwayClip();
        controller_ = RuntimeAnimatorController::FromJson(R"({"states": [{"name": "Sway", "clip": "sway.anim"}]})",
                                                          "crowd.controller", "crowd",
                                                          [this](const std::string&, const std::string&) { return clip_.get(); });
        bones_.reserve(kCharacters * 12);
        for (int i = 0; i < kCharacters; ++i)
            Character({(i % kColumns) * kSpacing, 0, (i / kColumns) * kSpacing}, bones_, controller_.get(), animators_);
        Physics::SyncTransforms();
        // Rays across the crowd at body heights, from outside it on both sides.
        for (int i = 0; i < kRays; ++i) {
            float z = (i % 50) * (kSpacing * 25 / 50.0f);
            float y = 0.4f + (i % 7) * 0.2f;
            bool left = i < kRays / 2;
            rays_.push_back(Ray({left ? -100.0f : 160.0f, y, z}, {left ? 1.0f : -1.0f, 0, 0.01f * ((i % 5) - 2)}));
        }
    }
    ~Crowd() { engine_.reset(); }

    // Who writes the bones: the Animators (stepped by the animation pass) or Animate().
    void UseAnimators(bool on) {
        for (Animator* a : animators_) a->set_enabled(on);
    }
    void AnimationPass() {
        engine_->deltaTime = 1.0f / 60.0f;
        AnimationSystem::Current().OnFrameSlot();
    }

    // What an animator writes each frame: every bone's local pose.
    void Animate(int frame) {
        float t = static_cast<float>(frame) * (1.0f / 60.0f);
        for (size_t i = 0; i < bones_.size(); ++i) {
            const Bone& b = bones_[i];
            float sway = 10.0f * std::sin(t * 3.0f + static_cast<float>(i % 12));
            b.transform->SetLocalPositionAndRotation(b.local, Quaternion::Euler(sway, 0, sway * 0.5f));
        }
    }

    size_t CastNonAlloc() {
        size_t hits = 0;
        for (const Ray& r : rays_) hits += static_cast<size_t>(Physics::RaycastNonAlloc(r, buffer_, kRayLength));
        return hits;
    }
    size_t CastAll() {
        size_t hits = 0;
        for (const Ray& r : rays_) hits += Physics::RaycastAll(r, kRayLength).size();
        return hits;
    }
    void Step() { PhysicsWorld::Current().Simulate(Time::fixedDeltaTime()); }

private:
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<AnimationClip> clip_;
    std::unique_ptr<RuntimeAnimatorController> controller_;
    std::vector<Animator*> animators_;
    std::vector<Bone> bones_;
    std::vector<Ray> rays_;
    std::array<RaycastHit, 256> buffer_;
};

Crowd& TheCrowd() {
    static Crowd* crowd = [] {
        btAlignedAllocSetCustom(&CountedAlloc, &CountedAlignedFree);
        btAlignedAllocSetCustomAligned(&CountedAlignedAlloc, &CountedAlignedFree);
        return new Crowd();
    }();
    return *crowd;
}

enum class Frame { NonAlloc, All, NonAllocAndStep, Animated, SyncOnly, RaysOnly };

void BM_CrowdFrame(benchmark::State& state, Frame kind) {
    Crowd& crowd = TheCrowd();
    int frame = 0;
    size_t hits = 0;
    crowd.UseAnimators(kind == Frame::Animated);
    auto one = [&] {
        if (kind == Frame::Animated) crowd.AnimationPass();
        else if (kind != Frame::RaysOnly) crowd.Animate(++frame);
        if (kind != Frame::RaysOnly) Physics::SyncTransforms();
        if (kind == Frame::NonAllocAndStep) crowd.Step();
        if (kind == Frame::All) hits = crowd.CastAll();
        else if (kind != Frame::SyncOnly) hits = crowd.CastNonAlloc();
    };
    for (int i = 0; i < kWarmUpFrames; ++i) one();
    size_t start = g_allocations.load();
    for (auto _ : state) {
        one();
        benchmark::DoNotOptimize(hits);
    }
    double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - start) / frames;
    state.counters["hits_per_ray"] = static_cast<double>(hits) / kRays;
}

BENCHMARK_CAPTURE(BM_CrowdFrame, non_allocating, Frame::NonAlloc)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CrowdFrame, raycast_all, Frame::All)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CrowdFrame, with_fixed_step, Frame::NonAllocAndStep)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CrowdFrame, animated, Frame::Animated)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CrowdFrame, sync_only, Frame::SyncOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CrowdFrame, rays_only, Frame::RaysOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
