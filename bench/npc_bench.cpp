// The NPC frame of a busy level, on the shipped NPC templates: 1,000 NPCs made by NpcSystem,
// 900 people walking looping path tweens with their animators and hit zones and 100 cars
// driving theirs, 20 reaction timers always pending (each fired one schedules the next), and
// whole engine frames (tweens, timers, animation, the physics sync and fixed steps).
//
//   BM_NpcFrame            one frame, no shots
//   BM_NpcFrameWithShots   the same frame and 10 RaycastAll shots through the crowd
//   BM_Shots               the 10 shots alone, nothing moving
//   BM_NpcFrameAfterAFall  the frame once one person has fallen as a ragdoll and lies held
//   BM_Generate200         generating the 200 NPCs of a level (instantiate + init + place,
//                          the level already parsed), every object new
//   BM_Generate200Reused   the same with every object taken back from the pool
//   BM_NpcFramePaced       the frame paced at 60 Hz (manual time: the frame's own work)
//   BM_NpcFramePacedInspected  the same with the live inspector on and a client polling it
//   BM_NpcInspectorTree/Map    the inspector's tree and map of the scene, each whole at once
//   BM_NpcInspectorTreeDocument  the whole tree and its document as a client receives it
//
// Counters: "per_npc" (time per NPC per frame), "allocs_per_frame" (operator new in steady
// state, after warm-up frames), "hits_per_shot"; for generation "per_npc" and "allocs_per_npc".
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "InspectorClient.h"
#include "assets/AddressableUtils.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Rect.h"
#include "engine/tween/PathTween.h"
#include "inspect/Inspector.h"
#include "inspect/InspectorApi.h"
#include "inspect/MapExtras.h"
#include "inspect/TreeBuilder.h"
#include "npc/NpcBase.h"
#include "npc/NpcPerson.h"
#include "npc/NpcSystem.h"
#include "npc/NpcModules.h"
#include "npc/level/LevelFiles.h"
#include "util/TimerHelper.h"
#include "util/script/ExtendFunction.h"

namespace {

using bench::g_allocations;
using engine::Vector3;
using FPS::Scripts::Npc::NpcBase;
using FPS::Scripts::Npc::NpcDescription;
using FPS::Scripts::Npc::NpcSystem;
using State = NpcBase::NpcState;

constexpr int kWalkers = 900;
constexpr int kCars = 100;
constexpr int kNpcs = kWalkers + kCars;
constexpr int kShots = 10;
constexpr int kTimers = 20;
constexpr int kWarmUpFrames = 120;
constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kPerson = "Targets/SAMcharacter/npc_person";
constexpr const char* kCar = "Targets/npc_car";

// An engine on the shipped content with the modules the NPCs stand on, and an NpcSystem.
struct World {
    std::unique_ptr<engine::Engine> engine;
    NpcSystem* system = nullptr;

    World() {
        engine::Log::SetConsole(false);
        npc_test::RegisterNpcModules();
        engine::EngineSettings settings;
        settings.contentRoot = VANTAGE_CONTENT_DIR;
        settings.persistentDataPath = std::filesystem::temp_directory_path() / "vantage-npc-bench";
        engine = std::make_unique<engine::Engine>(settings);
        system = engine::GameObject::Create("NpcSystem")->AddComponent<NpcSystem>();
        engine->Step(kFrame);
    }
    ~World() {
        engine.reset();
        AddressableUtils::ResetForNewProcess();
    }
};

NpcDescription Person(int id, Vector3 at) {
    NpcDescription d;
    d.id = id;
    d.path = kPerson;
    d.type = 0;
    d.position = at;
    d.scale = Vector3::one();
    d.hat = id % 3 == 0;
    return d;
}

NpcDescription Car(int id, Vector3 at) {
    NpcDescription d;
    d.id = id;
    d.path = kCar;
    d.type = 1;
    d.position = at;
    d.eulerAngles = {0, 90, 0};
    d.scale = Vector3::one();
    return d;
}

// Where the NPCs stand: people on a 30 by 30 grid 3 m apart, cars in ten lanes beyond them.
Vector3 WalkerSpot(int i) { return {static_cast<float>(i % 30) * 3.0f, 0, static_cast<float>(i / 30) * 3.0f}; }
Vector3 CarSpot(int i) { return {static_cast<float>(i % 10) * 9.0f, 0, 100.0f + static_cast<float>(i / 10) * 6.0f}; }

// 1,000 NPCs moving, with reaction timers that keep re-arming.
struct Crowd {
    World world;
    std::vector<NpcBase*> npcs;
    std::vector<std::shared_ptr<engine::PathTween>> tweens;
    int fired = 0;

    Crowd() {
        for (int i = 0; i < kWalkers; ++i) {
            Vector3 at = WalkerSpot(i);
            NpcBase* npc = world.system->GenerateNpc(Person(i + 1, at));
            npc->SetAnimatorSpeed(1.4f);
            npc->PlayState(State::WALK, i % 6);
            std::vector<Vector3> loop = {at, at + Vector3(2, 0, 0), at + Vector3(2, 0, 2), at + Vector3(0, 0, 2), at};
            tweens.push_back(ExtendFunction::TweenPath(npc->transform(), loop, 8.0f / 1.4f, -1, [npc](int index) {
                npc->CurrentWaypointIndex = index;
                ++npc->TotalWayPointIndex;
            }));
            npcs.push_back(npc);
        }
        for (int i = 0; i < kCars; ++i) {
            Vector3 at = CarSpot(i);
            NpcBase* car = world.system->GenerateNpc(Car(kWalkers + i + 1, at));
            car->SetAnimatorSpeed(8);
            car->PlayState(State::RUN, 0);
            std::vector<Vector3> lane = {at, at + Vector3(40, 0, 0), at};
            tweens.push_back(ExtendFunction::TweenPath(car->transform(), lane, 80.0f / 8.0f, -1, nullptr));
            npcs.push_back(car);
        }
        for (int i = 0; i < kTimers; ++i) Arm(npcs[static_cast<size_t>(i * 37)], 0.05f * static_cast<float>(i + 1));
    }

    // A reaction that, once it has run, schedules the next one on the same NPC.
    void Arm(NpcBase* npc, float delay) {
        npc->ExceptRespTimer(delay, std::function<void()>([this, npc] {
            ++fired;
            Arm(npc, 1.0f);
        }));
    }

    // 10 shots from a vantage point above the crowd, at ten people spread over it.
    int Shoot(int frame) {
        int hits = 0;
        const Vector3 eye(45, 30, -40);
        for (int s = 0; s < kShots; ++s) {
            NpcBase* target = npcs[static_cast<size_t>((frame * 7 + s * 89) % kWalkers)];
            Vector3 aim = target->transform()->position() + Vector3(0, 1.3f, 0);
            auto result = ExtendFunction::RaycastAll(engine::Ray(eye, (aim - eye).normalized()));
            hits += static_cast<int>(result.size());
        }
        return hits;
    }
};

// One frame of the crowd (and its shots). Never inlined, and called only in the measured loop,
// so that a profile can take the measured frames alone:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*MeasuredFrame*' ...
[[gnu::noinline]] long MeasuredFrame(Crowd& crowd, int frame, bool move, bool shoot) {
    if (move) crowd.world.engine->Step(kFrame);
    return shoot ? crowd.Shoot(frame) : 0;
}

void Frame(benchmark::State& state, bool move, bool shoot, bool fallen = false) {
    Crowd crowd;
    // One person shot down as a ragdoll before the measured frames. While it falls the level
    // has a simulated body, and every fixed step syncs the moves of the whole crowd; the warm-up
    // lasts until it has been held where it lies (at the latest 10 s after the fall).
    int warmUp = kWarmUpFrames;
    if (fallen) {
        NpcBase* shot = crowd.npcs[kWalkers / 2];
        crowd.tweens[kWalkers / 2]->Kill();
        shot->PlayState(State::FALLDOWN, FPS::Scripts::Npc::NpcPerson::RAGDOLL);
        warmUp = static_cast<int>((FPS::Scripts::Npc::NpcPerson::RAGDOLL_HELD_AFTER + 1) / kFrame);
    }
    int frame = 0;
    for (; frame < warmUp; ++frame) {
        if (move) crowd.world.engine->Step(kFrame);
        if (shoot) crowd.Shoot(frame);
    }
    long hits = 0;
    size_t start = g_allocations.load();
    for (auto _ : state) hits += MeasuredFrame(crowd, ++frame, move, shoot);
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - start) / frames;
    state.counters["per_npc"] =
        benchmark::Counter(kNpcs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (shoot) state.counters["hits_per_shot"] = static_cast<double>(hits) / (frames * kShots);
    state.counters["timers_fired"] = crowd.fired;
}

void BM_NpcFrame(benchmark::State& state) { Frame(state, true, false); }
void BM_NpcFrameWithShots(benchmark::State& state) { Frame(state, true, true); }
void BM_Shots(benchmark::State& state) { Frame(state, false, true); }
void BM_NpcFrameAfterAFall(benchmark::State& state) { Frame(state, true, false, true); }
BENCHMARK(BM_NpcFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NpcFrameWithShots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Shots)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NpcFrameAfterAFall)->Unit(benchmark::kMillisecond);
// The same frames, a fixed number of them, for instruction counts: a profile of these measures
// exactly 30 frames (25 fixed steps among them), whatever the machine's speed.
BENCHMARK(BM_NpcFrame)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NpcFrameWithShots)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NpcFrameAfterAFall)->Iterations(30)->Unit(benchmark::kMillisecond);

// The NPC frame paced at 60 Hz as the player plays it, alone and with the live inspector on (its
// slot between frames) and a client polling its server as the page does (InspectorClient.h);
// manual time: the frame's own work. Counters: the inspector slot's (bench::SlotTimes).
void PacedFrame(benchmark::State& state, bool inspected) {
    Crowd crowd;
    engine::Engine& engine = *crowd.world.engine;
    for (int i = 0; i < kWarmUpFrames; ++i) engine.Step(kFrame);
    if (!inspected) {
        bench::Paced(state, [&] { engine.Step(kFrame); });
        return;
    }
    bench::ServedInspector served(engine);
    if (!served.server()) {
        state.SkipWithError(served.error().c_str());
        return;
    }
    inspect::Inspector& inspector = served.inspector();
    long long frame = 0;
    bench::SlotTimes slots;
    {
        bench::PollingClient client(served.port(), crowd.npcs[500]->gameObject()->GetInstanceID());
        bench::Paced(state, [&] {
            slots.Time([&] { inspector.BetweenFrames(frame); });
            double took = bench::WallMs([&] { engine.Step(kFrame); });
            inspector.FrameTook(++frame, took);
        });
        state.counters["answers"] = static_cast<double>(client.answers());
    }
    slots.Report(state);
}

void BM_NpcFramePaced(benchmark::State& state) { PacedFrame(state, false); }
void BM_NpcFramePacedInspected(benchmark::State& state) { PacedFrame(state, true); }
BENCHMARK(BM_NpcFramePaced)->UseManualTime()->Iterations(bench::kPacedFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NpcFramePacedInspected)->UseManualTime()->Iterations(bench::kPacedFrames)->Unit(benchmark::kMillisecond);

// What the inspector's tree and map cost on this scene (the main thread's part), each built whole
// at once; the player builds them in slices between frames. Counter "objects".
void InspectorPart(benchmark::State& state, bool map) {
    Crowd crowd;
    engine::Engine& engine = *crowd.world.engine;
    for (int i = 0; i < 5; ++i) engine.Step(kFrame);
    inspect::MapExtras extras;
    size_t objects = 0;
    for (auto _ : state) {
        if (map) objects = engine::SceneSvgGatherer::Gather(engine, 0, &extras).scene->points.size();
        else objects = inspect::TreeBuilder::Build(engine, 0)->ids.size();
    }
    state.counters["objects"] = static_cast<double>(objects);
}
// The whole tree as a client receives it: built, then joined into the document (as the first
// request that reads it does, on its thread). Counter "bytes".
void BM_NpcInspectorTreeDocument(benchmark::State& state) {
    Crowd crowd;
    engine::Engine& engine = *crowd.world.engine;
    for (int i = 0; i < 5; ++i) engine.Step(kFrame);
    size_t bytes = 0;
    for (auto _ : state) bytes = inspect::TreeBuilder::Build(engine, 0)->text().size();
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_NpcInspectorTreeDocument)->Unit(benchmark::kMillisecond);
void BM_NpcInspectorTree(benchmark::State& state) { InspectorPart(state, false); }
void BM_NpcInspectorMap(benchmark::State& state) { InspectorPart(state, true); }
BENCHMARK(BM_NpcInspectorTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NpcInspectorMap)->Unit(benchmark::kMillisecond);

// The 200 NPCs of a level (180 people, 20 vehicles), as its file describes them.
std::string LevelText() {
    std::string npcs;
    for (int i = 0; i < 200; ++i) {
        bool car = i % 10 == 9;
        Vector3 at = WalkerSpot(i);
        npcs += std::string(i ? "," : "") + R"~({"npcId": )~" + std::to_string(i + 1) + R"~(, "resPath": ")~" +
                (car ? kCar : kPerson) + R"~(", "type": )~" + (car ? "1" : "0") + R"~(, "hat": )~" +
                (i % 3 == 0 ? "true" : "false") + R"~(, "position": "()~" + std::to_string(at.x) + ",0," +
                std::to_string(at.z) + R"~()", "eulerAngles": "(0,90,0)", "scale": "(1,1,1)",)~" +
                R"~("totalMovePath": [], "events": [], "pathComponentArr": []})~";
    }
    return R"({"levelSN": "bench", "npcList": [)" + npcs + "]}";
}

void Generate(benchmark::State& state, bool reuse) {
    World world;
    auto level = FPS::Scripts::Model::Level::ParseConfig(LevelText(), "bench");
    std::vector<NpcBase*> made;
    auto generate = [&] {
        for (const auto& config : *level->npcList) {
            NpcDescription d;
            d.id = config->npcId;
            d.path = *config->resPath;
            d.type = config->type;
            d.position = config->position;
            d.eulerAngles = config->eulerAngles;
            d.scale = config->scale;
            d.hat = config->hat;
            made.push_back(world.system->GenerateNpc(d));
        }
    };
    auto clear = [&] {
        for (NpcBase* npc : made) {
            if (reuse) world.system->PushGameObject(npc->gameObject());
            else engine::Object::DestroyImmediate(npc->gameObject());
        }
        made.clear();
    };
    generate();  // the templates loaded, the caches warm
    clear();
    size_t allocations = 0;
    for (auto _ : state) {
        size_t before = g_allocations.load();
        generate();
        allocations += g_allocations.load() - before;
        state.PauseTiming();
        clear();
        world.engine->Step(kFrame);
        state.ResumeTiming();
    }
    const double npcs = static_cast<double>(state.iterations()) * 200.0;
    state.counters["per_npc"] = benchmark::Counter(
        200, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_npc"] = static_cast<double>(allocations) / npcs;
}

void BM_Generate200(benchmark::State& state) { Generate(state, false); }
void BM_Generate200Reused(benchmark::State& state) { Generate(state, true); }
BENCHMARK(BM_Generate200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generate200Reused)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
