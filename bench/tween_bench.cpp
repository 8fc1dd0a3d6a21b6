// Per-frame cost of many concurrent tweens, beside the same work done with tweeny.
//
//   float tweens : 10,000 float tweens, quadratic ease-out; one frame = one update of all of
//                  them. Ours writing through a std::function setter and straight into a field;
//                  tweeny with its step callback and, the common other way, storing what step()
//                  returns; and the floor: a flat array of the same state doing the same maths.
//   linear paths : 2,000 transforms moved along 10-waypoint polylines at even speed (tweeny: a
//                  multi-point tween of x, y, z whose segment durations follow the lengths).
//   Catmull-Rom  : 2,000 transforms on 10-waypoint Catmull-Rom paths, 10 subdivisions per
//                  segment, facing along the path, with a waypoint callback (tweeny has no
//                  curved paths, so this one stands alone).
//
// Each benchmark reports the time per tween per frame ("per_tween") and the heap allocations
// per frame ("allocs_per_frame"), counted by the replaced operator new of AllocationCounter.h.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include <tweeny/tweeny.h>

#include "AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/tween/Tweens.h"


using bench::g_allocations;
using namespace engine;

namespace {

constexpr int kFloatTweens = 10000;
constexpr int kPathTweens = 2000;
constexpr int kWaypoints = 10;
constexpr float kFrame = 1.0f / 60;
constexpr int kFrameMs = 16;
// Long enough that no tween finishes while a benchmark runs: the steady state is measured.
constexpr float kDuration = 100000.0f;
constexpr uint32_t kDurationMs = 100000000u;

struct AllocationCount {
    size_t start = g_allocations.load();
    void Report(benchmark::State& state) const {
        double perFrame = static_cast<double>(g_allocations.load() - start) / static_cast<double>(state.iterations());
        state.counters["allocs_per_frame"] = perFrame;
    }
};

void PerTween(benchmark::State& state, int tweens) {
    state.counters["per_tween"] = benchmark::Counter(static_cast<double>(tweens),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

std::vector<std::vector<Vector3>> RandomPaths(int count) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-50.0f, 50.0f);
    std::vector<std::vector<Vector3>> paths(static_cast<size_t>(count));
    for (auto& p : paths)
        for (int i = 0; i < kWaypoints; ++i) p.push_back({coord(rng), coord(rng) * 0.1f, coord(rng)});
    return paths;
}

// --- float tweens -------------------------------------------------------------------------

void BM_FloatTweens_Vantage(benchmark::State& state) {
    std::vector<float> values(kFloatTweens, 0.0f);
    TweenManager manager;
    for (int i = 0; i < kFloatTweens; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        auto t = std::make_shared<FloatTween>([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, kDuration);
        t->SetEase(Ease::OutQuad);
        manager.Add(std::move(t));
    }
    manager.Update(kFrame, kFrame);  // first frame starts them (reads the start values)
    AllocationCount allocs;
    for (auto _ : state) {
        manager.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    allocs.Report(state);
    PerTween(state, kFloatTweens);
}
BENCHMARK(BM_FloatTweens_Vantage)->Unit(benchmark::kMicrosecond);

void BM_FloatTweens_Tweeny(benchmark::State& state) {
    std::vector<float> values(kFloatTweens, 0.0f);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kFloatTweens);
    for (int i = 0; i < kFloatTweens; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        tweens.push_back(tweeny::from(0.0f).to(1.0f).during(kDurationMs).via(tweeny::easing::quadraticOut));
        tweens.back().onStep([v](float x) {
            *v = x;
            return false;
        });
    }
    AllocationCount allocs;
    for (auto _ : state) {
        for (auto& t : tweens) t.step(kFrameMs);
        benchmark::DoNotOptimize(values.data());
    }
    allocs.Report(state);
    PerTween(state, kFloatTweens);
}
BENCHMARK(BM_FloatTweens_Tweeny)->Unit(benchmark::kMicrosecond);

// Ours writing straight into a field (Tweens::To(owner, &Owner::field, ...)).
void BM_FloatTweens_VantageField(benchmark::State& state) {
    struct Cell {
        float value = 0;
    };
    std::vector<Cell> cells(kFloatTweens);
    TweenManager manager;
    for (auto& c : cells) {
        float* v = &c.value;
        auto t = std::make_shared<FloatTween>([v] { return *v; }, ValueWriter<float>::Into(v), 1.0f, kDuration);
        t->SetEase(Ease::OutQuad);
        manager.Add(std::move(t));
    }
    manager.Update(kFrame, kFrame);
    AllocationCount allocs;
    for (auto _ : state) {
        manager.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(cells.data());
    }
    allocs.Report(state);
    PerTween(state, kFloatTweens);
}
BENCHMARK(BM_FloatTweens_VantageField)->Unit(benchmark::kMicrosecond);

// tweeny the common other way: no callback, the caller stores what step() returns.
void BM_FloatTweens_TweenyStored(benchmark::State& state) {
    std::vector<float> values(kFloatTweens, 0.0f);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kFloatTweens);
    for (int i = 0; i < kFloatTweens; ++i)
        tweens.push_back(tweeny::from(0.0f).to(1.0f).during(kDurationMs).via(tweeny::easing::quadraticOut));
    AllocationCount allocs;
    for (auto _ : state) {
        for (size_t i = 0; i < tweens.size(); ++i) values[i] = tweens[i].step(kFrameMs);
        benchmark::DoNotOptimize(values.data());
    }
    allocs.Report(state);
    PerTween(state, kFloatTweens);
}
BENCHMARK(BM_FloatTweens_TweenyStored)->Unit(benchmark::kMicrosecond);

// The floor: the state a float tween needs in one flat array, stepped by the same maths (time,
// clamp, ease through the same function, lerp, store), without any of a tween's rules.
void BM_FloatTweens_Floor(benchmark::State& state) {
    struct Flat {
        double elapsed = 0;
        double invDuration = 1.0 / kDuration;
        float start = 0, end = 1;
        float* out = nullptr;
    };
    std::vector<float> values(kFloatTweens, 0.0f);
    std::vector<Flat> flat(kFloatTweens);
    for (size_t i = 0; i < flat.size(); ++i) flat[i].out = &values[i];
    AllocationCount allocs;
    for (auto _ : state) {
        for (auto& f : flat) {
            f.elapsed += kFrame;
            float p = Mathf::Clamp01(static_cast<float>(f.elapsed * f.invDuration));
            *f.out = f.start + (f.end - f.start) * EaseValue(Ease::OutQuad, p);
        }
        benchmark::DoNotOptimize(values.data());
    }
    allocs.Report(state);
    PerTween(state, kFloatTweens);
}
BENCHMARK(BM_FloatTweens_Floor)->Unit(benchmark::kMicrosecond);

// The same 10,000 tweens played by the engine's frame loop (the tween slot and the rest of
// an empty frame), to show the hook adds nothing per frame.
void BM_FloatTweens_EngineFrame(benchmark::State& state) {
    Engine engine;
    std::vector<float> values(kFloatTweens, 0.0f);
    for (int i = 0; i < kFloatTweens; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, kDuration)->SetEase(Ease::OutQuad);
    }
    engine.Step(kFrame);
    AllocationCount allocs;
    for (auto _ : state) {
        engine.Step(kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    allocs.Report(state);
    PerTween(state, kFloatTweens);
}
BENCHMARK(BM_FloatTweens_EngineFrame)->Unit(benchmark::kMicrosecond);

// --- paths ---------------------------------------------------------------------------------

struct Movers {
    Engine engine;
    std::vector<Transform*> transforms;
    explicit Movers(int n) {
        for (int i = 0; i < n; ++i) transforms.push_back(GameObject::Create("mover")->transform());
    }
};

void BM_LinearPaths_Vantage(benchmark::State& state) {
    Movers movers(kPathTweens);
    auto paths = RandomPaths(kPathTweens);
    TweenManager manager;
    for (int i = 0; i < kPathTweens; ++i) {
        auto path = std::make_shared<const TweenPath>(PathType::Linear, paths[static_cast<size_t>(i)], 10);
        auto t = std::make_shared<PathTween>(movers.transforms[static_cast<size_t>(i)], path, kDuration, false);
        t->SetEase(Ease::Linear);
        manager.Add(std::move(t));
    }
    manager.Update(kFrame, kFrame);
    AllocationCount allocs;
    for (auto _ : state) manager.Update(kFrame, kFrame);
    allocs.Report(state);
    PerTween(state, kPathTweens);
}
BENCHMARK(BM_LinearPaths_Vantage)->Unit(benchmark::kMicrosecond);

void BM_LinearPaths_Tweeny(benchmark::State& state) {
    Movers movers(kPathTweens);
    auto paths = RandomPaths(kPathTweens);
    using Tween3 = tweeny::tween<float, float, float>;
    std::vector<Tween3> tweens;
    tweens.reserve(kPathTweens);
    for (int i = 0; i < kPathTweens; ++i) {
        const auto& p = paths[static_cast<size_t>(i)];
        float length = 0;
        for (size_t k = 1; k < p.size(); ++k) length += Vector3::Distance(p[k - 1], p[k]);
        auto t = tweeny::from(p[0].x, p[0].y, p[0].z);
        for (size_t k = 1; k < p.size(); ++k) {
            // Even speed: each segment's share of the time is its share of the length.
            auto ms = static_cast<uint32_t>(kDurationMs * (Vector3::Distance(p[k - 1], p[k]) / length));
            t.to(p[k].x, p[k].y, p[k].z).during(std::max(ms, 1u)).via(tweeny::easing::linear);
        }
        Transform* tr = movers.transforms[static_cast<size_t>(i)];
        t.onStep([tr](float x, float y, float z) {
            tr->set_position({x, y, z});
            return false;
        });
        tweens.push_back(std::move(t));
    }
    AllocationCount allocs;
    for (auto _ : state)
        for (auto& t : tweens) t.step(kFrameMs);
    allocs.Report(state);
    PerTween(state, kPathTweens);
}
BENCHMARK(BM_LinearPaths_Tweeny)->Unit(benchmark::kMicrosecond);

void BM_CatmullRomPaths_Vantage(benchmark::State& state) {
    Movers movers(kPathTweens);
    auto paths = RandomPaths(kPathTweens);
    TweenManager manager;
    int reached = 0;
    for (int i = 0; i < kPathTweens; ++i) {
        auto path = std::make_shared<const TweenPath>(PathType::CatmullRom, paths[static_cast<size_t>(i)], 10);
        auto t = std::make_shared<PathTween>(movers.transforms[static_cast<size_t>(i)], path, kDuration, false);
        t->SetEase(Ease::Linear).SetLookAhead(0).OnWaypointChange([&reached](int w) { reached += w; });
        manager.Add(std::move(t));
    }
    manager.Update(kFrame, kFrame);
    AllocationCount allocs;
    for (auto _ : state) manager.Update(kFrame, kFrame);
    allocs.Report(state);
    benchmark::DoNotOptimize(reached);
    PerTween(state, kPathTweens);
}
BENCHMARK(BM_CatmullRomPaths_Vantage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
