/*
 * Gives a city its look when it wakes: skybox, fog, ambient light, lightmaps and building glow,
 * taken from the city's data asset for the current time type. Awake puts the city on a stack kept
 * per engine; when the top city is destroyed, the one below is applied again, and when the last
 * one goes, the lighting captured before the first comes back. LooksOf loads and caches the looks,
 * CheckLook rejects one that does not fit before ApplyConfig changes the scene, and StoreSettings
 * records which lightmap slot each renderer uses. Setting must be filled before Awake.
 */
#include "presentation/LightMapConfig.h"

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

#include "assets/GlobalRes.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Terrain.h"
#include "engine/resources/DataAsset.h"
#include "engine/resources/Resources.h"
#include "launch/GlobalVariable.h"

namespace FPS::Scripts::Renderer {

namespace {

using engine::Ref;

// The cities of one engine, the lighting found before the first of them appeared, and the
// looks read from the data assets (read once per asset).
struct CityLighting {
    // Oldest city first, so back() is the one on show. The references can outlive their cities,
    // hence Prune before the list is used.
    std::vector<Ref<LightMapConfig>> stack;
    Ref<LightMapConfig> instance;

    // True from the first city's arrival until RestoreBaseline. It stops a second capture, which
    // would take a city's look for the original lighting.
    bool captured = false;
    engine::RenderSettings renderSettings;
    std::vector<engine::LightmapData> lightmaps;
    std::vector<std::pair<Ref<engine::Material>, bool>> emission;

    // The parsed looks together with the asset they came from, so that a different asset loaded
    // for the same city is noticed and parsed again.
    struct Looks {
        Ref<engine::DataAsset> asset;
        std::shared_ptr<const LightMapDataObj> data;
    };
    std::map<std::string, Looks> looks;

    void Prune() {
        std::erase_if(stack, [](const Ref<LightMapConfig>& c) { return !c; });
    }
};

CityLighting& State() { return engine::EngineLocal<CityLighting>(); }

// Returns exactly two entries, A then B, and keeps a null for one that did not load; ApplyConfig
// relies on this when it indexes 0 and 1.
std::vector<engine::Material*> BuildingMaterials() {
    std::vector<engine::Material*> out;
    for (const char* path : {LightMapConfig::BUILDING_MATERIAL_A, LightMapConfig::BUILDING_MATERIAL_B})
        out.push_back(GlobalRes::Load<engine::Material>(path));
    return out;
}

// Must run before the first look is applied. Glow is remembered per material, as the looks switch
// a keyword on shared materials.
void CaptureBaseline(CityLighting& s) {
    s.captured = true;
    s.renderSettings = engine::RenderSettings::Current();
    s.lightmaps = engine::LightmapSettings::Current().lightmaps;
    s.emission.clear();
    for (engine::Material* m : BuildingMaterials())
        if (m) s.emission.emplace_back(Ref<engine::Material>(m), m->IsKeywordEnabled(LightMapConfig::EMISSION_KEYWORD));
}

// Does nothing without a capture. Clearing the flag lets the next first city capture afresh, and
// materials gone since then are skipped.
void RestoreBaseline(CityLighting& s) {
    if (!s.captured) return;
    s.captured = false;
    engine::RenderSettings::Current() = s.renderSettings;
    engine::LightmapSettings::Current().lightmaps = s.lightmaps;
    for (auto& [material, on] : s.emission) {
        if (!material) continue;
        if (on) material->EnableKeyword(LightMapConfig::EMISSION_KEYWORD);
        else material->DisableKeyword(LightMapConfig::EMISSION_KEYWORD);
    }
    s.emission.clear();
}

// The city's looks; null when it has no data asset. Throws on a malformed one.
std::shared_ptr<const LightMapDataObj> LooksOf(const std::string& city) {
    auto& s = State();
    const std::string path = LightMapDataObj::PathOf(city);
    auto* asset = engine::Resources::Load<engine::DataAsset>(path);
    if (!asset) return nullptr;
    // A first lookup creates an empty entry, which the test below treats as out of date.
    auto& cached = s.looks[city];
    if (cached.asset.get() != asset || !cached.data) {
        if (asset->dataType() != "LightMapDataObj")
            throw std::runtime_error(path + " is a " + asset->dataType() + ", not a LightMapDataObj");
        // Data is stored before the asset. If parsing throws, the entry still doesn't match the
        // new asset, so the next call tries again instead of returning old looks.
        cached.data = std::make_shared<LightMapDataObj>(LightMapDataObj::FromJson(asset->data(), path));
        cached.asset = Ref<engine::DataAsset>(asset);
    }
    return cached.data;
}

void SetEmission(engine::Material* m, bool on) {
    if (on && !m->IsKeywordEnabled(LightMapConfig::EMISSION_KEYWORD)) m->EnableKeyword(LightMapConfig::EMISSION_KEYWORD);
    if (!on && m->IsKeywordEnabled(LightMapConfig::EMISSION_KEYWORD)) m->DisableKeyword(LightMapConfig::EMISSION_KEYWORD);
}

}  // namespace

LightMapConfig* LightMapConfig::sInstance() {
    if (!engine::Engine::HasCurrent()) return nullptr;
    return State().instance.get();
}

std::vector<LightMapConfig*> LightMapConfig::sConfigStack() {
    std::vector<LightMapConfig*> out;
    if (!engine::Engine::HasCurrent()) return out;
    auto& s = State();
    s.Prune();
    for (auto& c : s.stack) out.push_back(c.get());
    return out;
}

// The asset is looked up by this name, so copies must share it. Each pass removes the 7 characters
// of "(Clone)": "CityA(Clone)(Clone)" becomes "CityA(Clone)", then "CityA".
std::string LightMapConfig::CityName() const {
    std::string name = gameObject()->name();
    for (size_t at; (at = name.find("(Clone)")) != std::string::npos;) name.erase(at, 7);
    return name;
}

void LightMapConfig::Awake() {
    if (!Setting) {
        engine::Log::Error("LightMapConfig: the city '" + gameObject()->name() +
                           "' has no Setting; its look is not applied");
        return;
    }
    auto& s = State();
    s.Prune();
    if (s.stack.empty() && !s.captured) CaptureBaseline(s);
    s.instance = Ref<LightMapConfig>(this);
    // Set before the switch below, because StoreSettings writes it into OriginalSetting.
    currentTimeType = Setting->TimeType;
    SwichLightMapConfig();
    // Pushed even when applying failed, so OnDestroy still finds the city and can bring back the
    // one below.
    s.stack.push_back(Ref<LightMapConfig>(this));
}

// A city that woke without a Setting was never pushed and leaves early. With A, B and C stacked,
// destroying B changes nothing on screen; destroying C then applies A again.
void LightMapConfig::OnDestroy() {
    if (!engine::Engine::HasCurrent()) return;
    auto& s = State();
    auto it = std::find_if(s.stack.begin(), s.stack.end(), [this](const Ref<LightMapConfig>& c) { return c.get() == this; });
    if (it == s.stack.end()) return;
    // Worked out before the erase, which invalidates the iterator.
    const bool onTop = it + 1 == s.stack.end();
    s.stack.erase(it);
    s.Prune();
    if (!onTop) return;
    if (!s.stack.empty()) {
        s.instance = s.stack.back();
        s.instance->SwichLightMapConfig();
    } else {
        s.instance.reset();
        RestoreBaseline(s);
    }
}

// OriginalSetting is taken anew on each call, so it holds the slots from just before the latest
// switch. The result is false without a Setting or when a check throws; a city that merely lacks
// this look still returns true.
bool LightMapConfig::SwichLightMapConfig() {
    if (!Setting) return false;
    OriginalSetting = SettingProperty{};
    StoreSettings(*OriginalSetting);
    try {
        ApplyConfig(*Setting);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("LightMapConfig: ") + e.what());
        return false;
    }
    return true;
}

void LightMapConfig::StoreCurrentConfig() {
    // Read before the next line empties Setting, which would lose the time type.
    currentTimeType = Setting ? Setting->TimeType : DayOrNightType::DAY;
    Setting = SettingProperty{};
    StoreSettings(*Setting);
}

// Puts back the lightmap slots of this city's renderers and terrain; fog, skybox and the lightmap
// list stay as they are.
void LightMapConfig::RestoreLightmapConfig() {
    if (!OriginalSetting) return;
    for (const auto& info : OriginalSetting->RendererInfos) {
        if (!info.renderer) continue;
        info.renderer->lightmapIndex = info.LightmapIndex;
        info.renderer->lightmapScaleOffset = info.LightmapOffsetScale;
    }
    if (auto* terrain = gameObject()->GetComponentInChildren<engine::Terrain>(true)) {
        terrain->lightmapIndex = OriginalSetting->TerrainRendererInfo.LightmapIndex;
        terrain->lightmapScaleOffset = OriginalSetting->TerrainRendererInfo.LightmapOffsetScale;
    }
}

void LightMapConfig::StoreSettings(SettingProperty& prop) {
    prop.TimeType = currentTimeType;
    prop.RendererInfos.clear();
    for (auto* r : gameObject()->GetComponentsInChildren<engine::MeshRenderer>(false)) {
        // Renderers without a lightmap are left out, so the slots are packed: indices 0, -1, 2
        // give two entries, the second for the third renderer. Looks are matched to renderers by
        // this position.
        if (r->lightmapIndex == -1) continue;
        prop.RendererInfos.push_back({Ref<engine::Renderer>(r), r->lightmapIndex, r->lightmapScaleOffset});
    }
    prop.TerrainRendererInfo = {};
    if (auto* terrain = gameObject()->GetComponentInChildren<engine::Terrain>(true))
        prop.TerrainRendererInfo = {{}, terrain->lightmapIndex, terrain->lightmapScaleOffset};
}

// The look follows the global CityTimeType, not the time type stored in prop. Loading and checking
// come first because both can throw.
void LightMapConfig::ApplyConfig(const SettingProperty& prop) {
    const int t = GlobalVariable::CityTimeType;
    const std::string city = CityName(), title = TitleOf(t);

    // Everything is checked before anything changes.
    std::shared_ptr<const LightMapDataObj> data = LooksOf(city);
    const LightMapInfo* look = data ? data->Find(title) : nullptr;
    if (look) CheckLook(prop, *look, city);

    // The building glow: shared materials, so every building that uses them changes.
    auto materials = BuildingMaterials();
    // Needs both materials. It runs before the test for a missing look, so the glow follows the
    // time of day even in a city without one.
    if (materials[0] && materials[1])
        for (engine::Material* m : materials) SetEmission(m, t == static_cast<int>(DayOrNightType::NIGHT));

    auto& lightmaps = engine::LightmapSettings::Current();
    // No data asset and no look of this title end up here alike. Skybox, fog and renderer slots
    // keep their values.
    if (!look) {
        engine::Log::Warning("LightMapConfig: the city '" + city + "' has no look '" + title + "' (" +
                             LightMapDataObj::PathOf(city) + "); its lightmaps are cleared");
        lightmaps.lightmaps.clear();
        return;
    }

    auto& rs = engine::RenderSettings::Current();
    rs.skybox = look->Skybox;
    // Shares its value with ambientSkyColor, which is written further down, so SkyColor is what
    // remains.
    rs.set_ambientLight(look->AmbientColor);
    rs.fog = look->UseFog;
    rs.fogColor = look->FogColor;
    rs.fogMode = look->FogMode;
    rs.fogDensity = look->FogDensity;
    rs.fogStartDistance = look->LinearFogStartDistance;
    rs.fogEndDistance = look->LinearFogEndDistance;
    rs.ambientMode = look->AmbientMode;
    rs.ambientSkyColor = look->SkyColor;  // the ambient light colour and the sky colour are one
    rs.ambientEquatorColor = look->EquatorColor;
    rs.ambientGroundColor = look->GroundColor;

    // A look without colour lightmaps leaves the current list in place. Otherwise the whole list
    // is replaced; CheckLook has made sure the other two lists reach as far.
    if (!look->LightmapsColor.empty()) {
        std::vector<engine::LightmapData> list(look->LightmapsColor.size());
        for (size_t i = 0; i < list.size(); ++i)
            list[i] = {look->LightmapsColor[i], look->LightmapsDir[i], look->ShadowMask[i]};
        lightmaps.lightmaps = std::move(list);
    }

    // Pairs by position; CheckLook has ruled out null renderers and too few slots.
    for (size_t i = 0; i < prop.RendererInfos.size(); ++i) {
        engine::Renderer* r = prop.RendererInfos[i].renderer.get();
        r->lightmapIndex = look->RendererInfos[i].LightmapIndex;
        r->lightmapScaleOffset = look->RendererInfos[i].LightmapOffsetScale;
    }
    if (auto* terrain = gameObject()->GetComponentInChildren<engine::Terrain>(true)) {
        terrain->lightmapIndex = look->TerrainRendererInfo.LightmapIndex;
        terrain->lightmapScaleOffset = look->TerrainRendererInfo.LightmapOffsetScale;
    }
}

// Surplus is accepted, shortage is not: for three renderers, five slots pass and two throw.
// Likewise two colour maps with one shadow mask throw, since ApplyConfig would read mask 1.
void LightMapConfig::CheckLook(const SettingProperty& prop, const LightMapInfo& look, const std::string& city) {
    for (size_t i = 0; i < prop.RendererInfos.size(); ++i)
        if (!prop.RendererInfos[i].renderer)
            throw std::runtime_error("the city '" + city + "': renderer " + std::to_string(i) + " of its Setting is missing");
    if (look.RendererInfos.size() < prop.RendererInfos.size())
        throw std::runtime_error("the city '" + city + "': the look '" + look.Title + "' has " +
                                 std::to_string(look.RendererInfos.size()) + " renderer slots for the " +
                                 std::to_string(prop.RendererInfos.size()) + " renderers of its Setting");
    const size_t colours = look.LightmapsColor.size();
    if (look.LightmapsDir.size() < colours || look.ShadowMask.size() < colours)
        throw std::runtime_error("the city '" + city + "': the look '" + look.Title + "' has " + std::to_string(colours) +
                                 " colour lightmaps but " + std::to_string(look.LightmapsDir.size()) +
                                 " directional lightmaps and " + std::to_string(look.ShadowMask.size()) + " shadow masks");
}

// The reverse of ApplyConfig: reads the current lighting into a look titled for the current time
// type. The three lightmap lists grow together, so they meet CheckLook's length rule.
LightMapInfo LightMapConfig::InitLightMapInfo() {
    LightMapInfo info;
    const auto& rs = engine::RenderSettings::Current();
    info.Title = TitleOf(GlobalVariable::CityTimeType);
    info.Skybox = rs.skybox;
    info.AmbientColor = rs.ambientLight();
    info.AmbientMode = rs.ambientMode;
    info.SkyColor = rs.ambientSkyColor;
    info.EquatorColor = rs.ambientEquatorColor;
    info.GroundColor = rs.ambientGroundColor;
    info.UseFog = rs.fog;
    info.FogColor = rs.fogColor;
    info.FogMode = rs.fogMode;
    info.FogDensity = rs.fogDensity;
    info.LinearFogStartDistance = rs.fogStartDistance;
    info.LinearFogEndDistance = rs.fogEndDistance;
    const auto& lm = engine::LightmapSettings::Current();
    info.Mode = lm.lightmapsMode;
    info.Probes = lm.lightProbes;
    for (const auto& d : lm.lightmaps) {
        info.LightmapsColor.push_back(d.lightmapColor);
        info.LightmapsDir.push_back(d.lightmapDir);
        info.ShadowMask.push_back(d.shadowMask);
    }
    SettingProperty slots;
    StoreSettings(slots);
    // The renderer reference is dropped, as a look identifies renderers by position alone.
    for (auto& s : slots.RendererInfos) info.RendererInfos.push_back({{}, s.LightmapIndex, s.LightmapOffsetScale});
    info.TerrainRendererInfo = slots.TerrainRendererInfo;
    return info;
}

}  // namespace FPS::Scripts::Renderer
