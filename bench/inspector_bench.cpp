// What the live inspector costs a frame, on a scene of 1,000 NPC-like characters: a root with a
// behaviour that walks it (its Update moves the transform) and a kinematic body, a body capsule
// and a head sphere below it: 3,000 objects, 1,000 behaviours, 2,000 colliders in the physics
// world.
//
//   frame alone               one 60 Hz frame (Engine::Step), the game paced at 60 frames a
//                             second as the player plays it; manual time: the frame's work only
//   frame, client polling     the same with the inspector on (its slot between frames, then the
//                             frame) and a client on the real HTTP server (the module) polling as
//                             the page does: status, tree and one object every 400 ms; map, log
//                             and frame times every second. Counters: the inspector slot's
//                             longest wall and CPU time, its mean CPU time (bench::SlotTimes)
//   whole tree                the scene tree built at once (TreeBuilder::Build) and written as
//                             JSON text: what one tree costs in total
//   tree in slices            a tree built the way the player builds it, in slices of the slot's
//                             budget; counters "slices" and "longest_slice_ms"
//   object detail, map        one object's fields; the SVG map of the whole scene, and the part
//                             of it the main thread does (gathering; the drawing runs on the
//                             server's threads), at once and in slices of the slot's budget
//                             (counters "slices" and "longest_slice_ms")
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/inspect/ObjectJson.h"
#include "engine/inspect/SceneSvg.h"
#include "engine/inspect/SceneSvgGatherer.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/physics/Rigidbody.h"
#include "inspect/Inspector.h"
#include "inspect/TreeBuilder.h"
#include "InspectorClient.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kCharacters = 1000;
constexpr int kColumns = 40;

// Walks its object back and forth.
class Walker final : public Behaviour {
public:
    void Update() override {
        float t = static_cast<float>(Time::time()) + phase;
        transform()->set_localPosition(home + Vector3(std::sin(t), 0, std::cos(t * 0.5f)));
    }
    Vector3 home;
    float phase = 0;
};

class Crowd {
public:
    Crowd() {
        RegisterPhysicsModule();
        engine_ = std::make_unique<Engine>(EngineSettings{});
        for (int i = 0; i < kCharacters; ++i) {
            GameObject* root = GameObject::Create("npc_" + std::to_string(i));
            auto* walker = root->AddComponent<Walker>();
            walker->home = {static_cast<float>(i % kColumns) * 2.0f, 0, static_cast<float>(i / kColumns) * 2.0f};
            walker->phase = static_cast<float>(i);
            root->AddComponent<Rigidbody>()->set_isKinematic(true);
            GameObject* body = GameObject::Create("body");
            body->transform()->SetParent(root->transform(), false);
            auto* capsule = body->AddComponent<CapsuleCollider>();
            capsule->set_radius(0.3f);
            capsule->set_height(1.6f);
            GameObject* head = GameObject::Create("head");
            head->transform()->SetParent(root->transform(), false);
            head->transform()->set_localPosition({0, 1.7f, 0});
            head->AddComponent<SphereCollider>()->set_radius(0.12f);
            if (i == kCharacters / 2) watched_ = head->GetInstanceID();
        }
        for (int i = 0; i < 10; ++i) engine_->Step(1.0f / 60);
    }
    ~Crowd() { engine_.reset(); }
    Engine& engine() { return *engine_; }
    int watched() const { return watched_; }

private:
    std::unique_ptr<Engine> engine_;
    int watched_ = 0;
};

Crowd& TheCrowd() {
    static Crowd crowd;
    return crowd;
}

void BM_FrameAlone(benchmark::State& state) {
    Engine& engine = TheCrowd().engine();
    bench::Paced(state, [&] { engine.Step(1.0f / 60); });
}
BENCHMARK(BM_FrameAlone)->UseManualTime()->Iterations(bench::kPacedFrames)->Unit(benchmark::kMillisecond);

void BM_FrameWithPollingClient(benchmark::State& state) {
    Engine& engine = TheCrowd().engine();
    bench::ServedInspector served(engine);
    if (!served.server()) {
        state.SkipWithError(served.error().c_str());
        return;
    }
    inspect::Inspector& inspector = served.inspector();
    bench::SlotTimes slots;
    long long frame = 0;
    {
        bench::PollingClient client(served.port(), TheCrowd().watched());
        bench::Paced(state, [&] {
            slots.Time([&] { inspector.BetweenFrames(frame); });
            double took = bench::WallMs([&] { engine.Step(1.0f / 60); });
            inspector.FrameTook(++frame, took);
        });
        state.counters["answers"] = static_cast<double>(client.answers());
    }
    slots.Report(state);
}
BENCHMARK(BM_FrameWithPollingClient)->UseManualTime()->Iterations(bench::kPacedFrames)->Unit(benchmark::kMillisecond);

void BM_WholeTree(benchmark::State& state) {
    Engine& engine = TheCrowd().engine();
    size_t bytes = 0;
    for (auto _ : state) {
        auto tree = inspect::TreeBuilder::Build(engine, 0);
        bytes = tree->text().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["json_kb"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_WholeTree)->Unit(benchmark::kMillisecond);

void BM_TreeInSlices(benchmark::State& state) {
    Engine& engine = TheCrowd().engine();
    double slices = 0, longest = 0;
    for (auto _ : state) {
        inspect::TreeBuilder builder;
        builder.Begin(engine, 0);
        slices = 0;
        for (;;) {
            auto start = Clock::now();
            auto done = builder.Continue(start + inspect::Inspector::kSliceBudget, 0);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            ++slices;
            if (done) break;
        }
    }
    state.counters["slices"] = slices;
    state.counters["longest_slice_ms"] = longest;
}
BENCHMARK(BM_TreeInSlices)->Unit(benchmark::kMillisecond);

void BM_ObjectDetail(benchmark::State& state) {
    Engine& engine = TheCrowd().engine();
    GameObject* head = nullptr;
    for (GameObject* root : engine.activeScene()->GetRootGameObjects())
        if (root->name() == "npc_500") head = root->transform()->GetChild(1)->gameObject();
    for (auto _ : state) benchmark::DoNotOptimize(ObjectDetailJson(*head));
}
BENCHMARK(BM_ObjectDetail)->Unit(benchmark::kMicrosecond);

void BM_Map(benchmark::State& state) {
    Engine& engine = TheCrowd().engine();
    for (auto _ : state) benchmark::DoNotOptimize(SceneSvg(engine, {0, 0}));
}
BENCHMARK(BM_Map)->Unit(benchmark::kMillisecond);

void BM_MapGather(benchmark::State& state) {
    Engine& engine = TheCrowd().engine();
    for (auto _ : state) benchmark::DoNotOptimize(CollectSceneSvg(engine));
}
BENCHMARK(BM_MapGather)->Unit(benchmark::kMillisecond);

void BM_MapInSlices(benchmark::State& state) {
    Engine& engine = TheCrowd().engine();
    double slices = 0, longest = 0;
    SceneSvgGatherer gatherer;
    for (auto _ : state) {
        gatherer.Begin(engine, 0);
        slices = 0;
        for (;;) {
            auto start = Clock::now();
            auto done = gatherer.Continue(0, start + inspect::Inspector::kSliceBudget);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            ++slices;
            if (done) break;
        }
    }
    state.counters["slices"] = slices;
    state.counters["longest_slice_ms"] = longest;
}
BENCHMARK(BM_MapInSlices)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
