#pragma once
// The records of a city's time-of-day lighting: the three looks, a renderer's lightmap slot, the
// city's lightmapped renderers as authored on its template, and the per-city data asset that
// holds the looks ("CitiesData/" + city name + "_lightMapData", a built-in resource).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "presentation/RecordFields.h"

namespace FPS::Scripts::Renderer {

enum class DayOrNightType : int32_t { DAY = 0, DUSK = 1, NIGHT = 2 };

// "Day", "Dusk", "Night"; the empty title for any other value.
std::string TitleOf(int timeType);

// One renderer's slot in the scene's lightmaps.
struct RendererInfo {
    engine::Ref<engine::Renderer> renderer;
    int LightmapIndex = -1;  // -1: not lightmapped
    engine::Vector4 LightmapOffsetScale{1, 1, 0, 0};

    template <class V>
    void Fields(V& v) {
        v("renderer", renderer);
        v("LightmapIndex", LightmapIndex);
        v("LightmapOffsetScale", LightmapOffsetScale);
    }
};

// A city's lightmapped renderers, in the order its looks' RendererInfos use, and its terrain.
struct SettingProperty {
    DayOrNightType TimeType = DayOrNightType::DAY;
    std::vector<RendererInfo> RendererInfos;
    RendererInfo TerrainRendererInfo;

    template <class V>
    void Fields(V& v) {
        v("TimeType", TimeType);
        v("RendererInfos", RendererInfos);
        v("TerrainRendererInfo", TerrainRendererInfo);
    }
};

// One look of a city.
struct LightMapInfo {
    std::string Title;
    engine::Ref<engine::Material> Skybox;
    engine::LightmapsMode Mode = engine::LightmapsMode::CombinedDirectional;  // kept, not applied
    engine::Ref<engine::LightProbes> Probes;                                   // kept, not applied
    engine::Color AmbientColor{0, 0, 0, 1};
    engine::AmbientMode AmbientMode = engine::AmbientMode::Skybox;
    engine::Color SkyColor{0, 0, 0, 1};
    engine::Color EquatorColor{0, 0, 0, 1};
    engine::Color GroundColor{0, 0, 0, 1};
    bool UseFog = false;
    engine::Color FogColor{0, 0, 0, 1};
    engine::FogMode FogMode = engine::FogMode::Linear;
    float FogDensity = 0;
    float LinearFogStartDistance = 0;
    float LinearFogEndDistance = 300;
    std::vector<engine::Ref<engine::Texture2D>> LightmapsColor;
    std::vector<engine::Ref<engine::Texture2D>> LightmapsDir;
    std::vector<engine::Ref<engine::Texture2D>> ShadowMask;
    RendererInfo TerrainRendererInfo;
    std::vector<RendererInfo> RendererInfos;  // renderers left empty: matched by position
};

// The looks of one city, read from its data asset.
struct LightMapDataObj {
    std::string CityName;
    std::vector<LightMapInfo> Infos;

    // The built-in resource path of a city's data asset.
    static std::string PathOf(const std::string& cityName);
    // Reads the record of a data asset's JSON; textures and materials are built-in resource
    // paths. Throws std::runtime_error naming `file` and the place on malformed data or a
    // resource that does not exist.
    static LightMapDataObj FromJson(const engine::Json& data, const std::string& file);
    // The first look with this title, or null.
    const LightMapInfo* Find(const std::string& title) const;
};

}  // namespace FPS::Scripts::Renderer

namespace engine {
template <>
struct FieldCodec<FPS::Scripts::Renderer::RendererInfo> : RecordCodec<FPS::Scripts::Renderer::RendererInfo> {};
template <>
struct FieldCodec<FPS::Scripts::Renderer::SettingProperty> : RecordCodec<FPS::Scripts::Renderer::SettingProperty> {};
}  // namespace engine
