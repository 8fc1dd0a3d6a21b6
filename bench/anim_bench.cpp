// One frame of animation for a crowd: 1,000 animators, each on a 12-bone hierarchy, playing a
// looping walk whose clip turns every bone (12 rotation curves of 5 keys) and moves the hips,
// with two footstep events per loop answered by a behaviour; every 30 frames a tenth of them
// take an any-state trigger transition with a 0.2 s cross-fade (so fades are always running).
//
// Reports the time per animator per frame ("per_animator") and the heap allocations per frame
// ("allocs_per_frame", counted by the replaced operator new of AllocationCounter.h) in the steady state.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"


using bench::g_allocations;
using namespace engine;

namespace {

constexpr int kAnimators = 1000;
constexpr int kBones = 12;
constexpr float kFrame = 1.0f / 60;

std::string BoneName(int i) { return "Bone" + std::to_string(i); }

// Bones in a chain of four limbs of three: "Bone0/Bone1/Bone2", "Bone3/Bone4/Bone5", ...
std::string BonePath(int i) {
    std::string path;
    for (int j = i - i % 3; j <= i; ++j) path += (path.empty() ? "" : "/") + BoneName(j);
    return path;
}

std::unique_ptr<AnimationClip> WalkClip(const std::string& name) {
    std::string curves;
    for (int b = 0; b < kBones; ++b) {
        curves += R"({"path": ")" + BonePath(b) + R"(", "property": "localEulerAngles", "keys": [)";
        for (int k = 0; k < 5; ++k)
            curves += (k ? "," : "") + std::string(R"({"time": )") + std::to_string(k * 0.25) + R"(, "value": [)" +
                      std::to_string(10 * k + b) + ", 0, 0]}";
        curves += "]},";
    }
    curves += R"({"path": "Bone0", "property": "localPosition", "keys": [{"time": 0, "value": [0, 1, 0]}, {"time": 1, "value": [0, 1.1, 0]}]})";
    std::string json = R"({"length": 1, "loop": true, "events": [
      {"time": 0.1, "functionName": "Step"}, {"time": 0.6, "functionName": "Step"}], "curves": [)" + curves + "]}";
    return AnimationClip::FromJson(json, name + ".anim", name);
}

class Footsteps : public Behaviour {
public:
    int steps = 0;
    void Awake() override {
        RegisterMessage("Step", [this](const std::string&) { ++steps; });
    }
};

// `wholeFrame`: Engine::Step (every slot of the frame); else the animation pass alone.
void CrowdFrame(benchmark::State& state, bool wholeFrame) {
    Engine engine;
    auto walk = WalkClip("walk"), run = WalkClip("run");
    auto controller = RuntimeAnimatorController::FromJson(
        R"({"parameters": [{"name": "Run", "type": "Trigger"}, {"name": "Walk", "type": "Trigger"}],
            "states": [{"name": "Walk", "clip": "walk.anim"}, {"name": "Run", "clip": "run.anim"}],
            "anyStateTransitions": [
              {"to": "Run", "canTransitionToSelf": false, "duration": 0.2, "conditions": [{"parameter": "Run", "mode": "If"}]},
              {"to": "Walk", "canTransitionToSelf": false, "duration": 0.2, "conditions": [{"parameter": "Walk", "mode": "If"}]}]})",
        "crowd.controller", "crowd", [&](const std::string& file, const std::string&) {
            return file == "walk.anim" ? walk.get() : run.get();
        });
    std::vector<Animator*> animators;
    for (int i = 0; i < kAnimators; ++i) {
        GameObject* root = GameObject::Create("npc" + std::to_string(i));
        std::vector<Transform*> bones;
        for (int b = 0; b < kBones; ++b) {
            Transform* bone = GameObject::Create(BoneName(b))->transform();
            bone->SetParent(b % 3 == 0 ? root->transform() : bones.back(), false);
            bones.push_back(bone);
        }
        root->AddComponent<Footsteps>();
        auto* a = root->AddComponent<Animator>();
        a->set_runtimeAnimatorController(controller.get());
        animators.push_back(a);
    }
    const int runId = Animator::StringToHash("Run"), walkId = Animator::StringToHash("Walk");
    int frame = 0;
    auto step = [&] {
        if (++frame % 30 == 0)
            for (int i = (frame / 30) % 10; i < kAnimators; i += 10)
                animators[static_cast<size_t>(i)]->SetTrigger((frame / 300) % 2 ? walkId : runId);
        if (wholeFrame) {
            engine.Step(kFrame);
        } else {
            engine.deltaTime = kFrame;
            AnimationSystem::Current().OnFrameSlot();
        }
    };
    for (int i = 0; i < 660; ++i) step();  // warm: every animator has played both states
    size_t start = g_allocations.load();
    for (auto _ : state) step();
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - start) / static_cast<double>(state.iterations());
    state.counters["per_animator"] = benchmark::Counter(
        kAnimators, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["animated"] = static_cast<double>(AnimationSystem::Current().count());
}
void BM_AnimatorCrowdFrame(benchmark::State& state) { CrowdFrame(state, true); }
void BM_AnimationPassOnly(benchmark::State& state) { CrowdFrame(state, false); }
BENCHMARK(BM_AnimatorCrowdFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimationPassOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
