// The city's frame costs: switching a city of 2,000 lightmapped renderers to a look (the
// data asset already read, as on every switch after the first), and one frame of its reveal at
// the usual pace (2,000 meshes over one second: 33 a frame), with the heap allocations made per
// reveal frame counted (target: none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/resources/AssetDatabase.h"
#include "launch/GlobalVariable.h"
#include "presentation/CityLoader.h"
#include "presentation/LightMapConfig.h"
#include "presentation/PresentationModule.h"


namespace {

namespace fs = std::filesystem;
using FPS::Scripts::Renderer::LightMapConfig;
using FPS::Scripts::Renderer::RendererInfo;
using FPS::Scripts::Renderer::SettingProperty;

constexpr int kRenderers = 2000;

// A content folder with the bench city's looks: 2,000 renderer slots, four lightmaps.
fs::path MakeContent() {
    // The process id keeps two runs at once apart. Cities within one process share the folder, so
    // one must be destroyed before the next is built, as the benchmarks below do with their local
    // city.
    fs::path dir = fs::temp_directory_path() / ("vantage-presentation-bench-" + std::to_string(getpid()));
    fs::create_directories(dir / "resources/CitiesData");
    std::ofstream out(dir / "resources/CitiesData/BenchCity_lightMapData.asset");
    out << R"({"type": "LightMapDataObj", "data": {"CityName": "BenchCity", "Infos": [)";
    // The three looks match the `% 3` in the switching benchmark; change both together.
    const char* titles[] = {"Day", "Dusk", "Night"};
    for (int t = 0; t < 3; ++t) {
        out << (t ? "," : "") << R"({"Title": ")" << titles[t]
            << R"(", "UseFog": true, "FogMode": 2, "FogDensity": 0.01, "LightmapsColor": [null, null, null, null],)"
            << R"("LightmapsDir": [null, null, null, null], "ShadowMask": [null, null, null, null], "RendererInfos": [)";
        // Both values depend on the look, so a switch gives every slot new data: slot 5 has index
        // 1, 2, 3 and offset (0.25, 0), (0.25, 0.25), (0.25, 0.5) in looks 0, 1, 2.
        for (int i = 0; i < kRenderers; ++i)
            out << (i ? "," : "") << R"({"LightmapIndex": )" << (i + t) % 4 << R"(, "LightmapOffsetScale": [0.25, 0.25, )"
                << (i % 4) * 0.25 << ", " << t * 0.25 << "]}";
        out << "]}";
    }
    out << "]}}";
    return dir;
}

// The content folder is written by the first member's initializer, so it is there before the
// constructor body points the engine at it. The raw pointers are borrowed from AddComponent and
// not deleted here.
struct BenchCity {
    fs::path content = MakeContent();
    std::unique_ptr<engine::Engine> engine;
    LightMapConfig* config = nullptr;
    CityLoader* loader = nullptr;

    BenchCity() {
        engine::Log::SetConsole(false);
        RegisterPresentationModule();
        engine::EngineSettings settings;
        settings.contentRoot = content;
        settings.persistentDataPath = content / "data";
        engine = std::make_unique<engine::Engine>(settings);
        engine::AssetDatabase::Instance().SetContentRoot(content);
        auto* root = engine::GameObject::Create("BenchCity");
        // The root stays inactive until the config and loader have their fields, and is activated
        // last.
        root->SetActive(false);
        auto* node = engine::GameObject::Create("Buildings");
        node->transform()->SetParent(root->transform(), false);
        SettingProperty setting;
        for (int i = 0; i < kRenderers; ++i) {
            auto* b = engine::GameObject::Create("Building" + std::to_string(i));
            b->transform()->SetParent(node->transform(), false);
            b->AddComponent<engine::MeshFilter>();
            auto* r = b->AddComponent<engine::MeshRenderer>();
            r->lightmapIndex = 0;
            // Slot i holds building i, in the same order and number as the RendererInfos written
            // to the asset.
            setting.RendererInfos.push_back({engine::Ref<engine::Renderer>(r), 0, {1, 1, 0, 0}});
            b->SetActive(false);
        }
        config = root->AddComponent<LightMapConfig>();
        config->Setting = setting;
        loader = root->AddComponent<CityLoader>();
        loader->CityNode = engine::Ref<engine::Transform>(node->transform());
        root->SetActive(true);
    }
    ~BenchCity() {
        // The engine goes first because its content and data paths lie in the folder removed next.
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        engine.reset();
        std::error_code ec;
        fs::remove_all(content, ec);
    }
};

void BM_SwitchLook2000Renderers(benchmark::State& state) {
    BenchCity city;
    int t = 0;
    for (auto _ : state) {
        GlobalVariable::CityTimeType = t;
        // Cycling 0, 1, 2, 0 means that no two switches in a row ask for the same look.
        t = (t + 1) % 3;
        // Leaving the loop early is allowed by the benchmark library only after SkipWithError.
        if (!city.config->SwichLightMapConfig()) return state.SkipWithError("the look was refused");
    }
    state.SetItemsProcessed(state.iterations() * kRenderers);
}

void BM_RevealFrame2000Meshes(benchmark::State& state) {
    BenchCity city;
    long frames = 0, allocated = 0;
    for (auto _ : state) {
        // Once the index has passed the last renderer, the city is hidden and the reveal starts
        // over, with the clock paused so that the reset is not timed.
        if (city.loader->loadedIdx > kRenderers) {
            state.PauseTiming();
            city.loader->HideBuilding();
            city.loader->loadedIdx = 0;
            state.ResumeTiming();
        }
        // Read after any reset and again right after Update, so only the reveal's own allocations
        // are added. Relaxed order is enough, as the count orders no other data.
        long before = static_cast<long>(bench::g_allocations.load(std::memory_order_relaxed));
        city.loader->Update();
        allocated += static_cast<long>(bench::g_allocations.load(std::memory_order_relaxed)) - before;
        ++frames;
    }
    state.counters["meshes_per_frame"] = city.loader->loadNumPerFrame;
    // An average over all frames, so rare allocations show as a fraction: 3 in 60 frames gives
    // 0.05.
    state.counters["allocations_per_frame"] = static_cast<double>(allocated) / static_cast<double>(frames);
}

BENCHMARK(BM_SwitchLook2000Renderers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RevealFrame2000Meshes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
