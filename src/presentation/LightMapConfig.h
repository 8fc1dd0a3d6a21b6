#pragma once
// The time-of-day look of a city: on the city's root, it applies the baked lighting of the day,
// dusk or night look that GlobalVariable::CityTimeType asks for (skybox, ambient light, fog,
// the scene's lightmaps, every lightmapped renderer's slot, the glow of the shared building
// materials at night) when the city appears, and gives the city below it its look back when it
// goes. The looks come from the city's data asset ("CitiesData/<city>_lightMapData").
//
// Sound rules on top of that:
// - A look is checked whole before any of it is applied: a missing Setting, a renderer that is
//   gone, a look with fewer renderer slots than the Setting's renderers, or directional or
//   shadow-mask lists shorter than the colour list give one error naming the city and what is
//   missing, and leave the lighting as it was.
// - Cities stack in the order they appear. A destroyed city leaves the stack wherever it is; only
//   when it was on top does the city below re-apply its look.
// - The lighting found before the first city appeared (render settings, lightmaps, the building
//   materials' "_EMISSION") comes back when the last city goes, so a menu scene never keeps a
//   level's night fog or lit windows.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "presentation/LightMapTypes.h"

namespace FPS::Scripts::Renderer {

class LightMapConfig : public engine::Behaviour {
public:
    static constexpr const char* BUILDING_MATERIAL_A = "Assets/FPS/Res/Citys/Classical_city/Materials/building_a.mat";
    static constexpr const char* BUILDING_MATERIAL_B = "Assets/FPS/Res/Citys/Classical_city/Materials/building_b.mat";
    static constexpr const char* EMISSION_KEYWORD = "_EMISSION";

    // The active city's configuration (the most recent to appear or to get its look back).
    static LightMapConfig* sInstance();
    // The cities present, bottom first.
    static std::vector<LightMapConfig*> sConfigStack();

    // Authored on the city template; absent is an error when the city appears.
    std::optional<SettingProperty> Setting;
    // The renderers' slots as found when the city applied its look.
    std::optional<SettingProperty> OriginalSetting;
    DayOrNightType currentTimeType = DayOrNightType::DAY;

    template <class V>
    void Fields(V& v) {
        v("Setting", Setting);
    }

    void Awake() override;
    void OnDestroy() override;

    // Captures the renderers' current slots into OriginalSetting and applies this city's look.
    // False (with the error logged) when the look cannot be applied whole.
    bool SwichLightMapConfig();
    // Replaces Setting by a capture of the city's renderers as they are now (authoring).
    void StoreCurrentConfig();
    // Gives the renderers the slots captured in OriginalSetting back.
    void RestoreLightmapConfig();

    // Captures the time type, every lightmapped mesh renderer below the root (active ones, in
    // hierarchy order) and the terrain's slot into `prop`.
    virtual void StoreSettings(SettingProperty& prop);
    // Applies the look of GlobalVariable::CityTimeType to the renderers of `prop`. Throws
    // std::runtime_error before changing anything when the look does not fit `prop`.
    virtual void ApplyConfig(const SettingProperty& prop);

    // Throws std::runtime_error naming the city and what is missing when `look` cannot be
    // applied whole to the renderers of `prop`.
    static void CheckLook(const SettingProperty& prop, const LightMapInfo& look, const std::string& city);

    // The city's name: the root's name without "(Clone)".
    std::string CityName() const;
    // Fills a look from the scene as it is now (authoring): lighting, lightmaps, renderer slots.
    LightMapInfo InitLightMapInfo();
};

}  // namespace FPS::Scripts::Renderer
