// The city lighting for the scripts: the active city's configuration, the stack of cities and
// the time-of-day enumeration. The time of day itself is GlobalVariable.CityTimeType.
#include "engine/lua/Binder.h"
#include "engine/lua/ScriptCallback.h"
#include "presentation/CityLoader.h"
#include "presentation/LightMapConfig.h"
#include "presentation/PresentationModule.h"

namespace lua = engine::lua;
using FPS::Scripts::Renderer::DayOrNightType;
using FPS::Scripts::Renderer::LightMapConfig;

void RegisterPresentationLua(lua::Registry& r) {
    r.Enum<DayOrNightType>("DayOrNightType", {{"DAY", DayOrNightType::DAY},
                                              {"DUSK", DayOrNightType::DUSK},
                                              {"NIGHT", DayOrNightType::NIGHT}});
    r.Class<LightMapConfig, engine::Behaviour>("LightMapConfig")
        .StaticProperty("sInstance", [] { return LightMapConfig::sInstance(); })
        .StaticProperty("sConfigStack", [] { return LightMapConfig::sConfigStack(); })
        .Property("currentTimeType", &LightMapConfig::currentTimeType)
        .Property("CityName", &LightMapConfig::CityName)
        .Method("SwichLightMapConfig", &LightMapConfig::SwichLightMapConfig)
        .Method("StoreCurrentConfig", &LightMapConfig::StoreCurrentConfig)
        .Method("RestoreLightmapConfig", &LightMapConfig::RestoreLightmapConfig);
    r.Class<CityLoader, engine::Behaviour>("CityLoader")
        .Property("CityNode", [](const CityLoader& c) { return c.CityNode.get(); },
                  [](CityLoader& c, engine::Transform* t) { c.CityNode = engine::Ref<engine::Transform>(t); })
        .Property("loadNumPerFrame", &CityLoader::loadNumPerFrame)
        .Property("totalTime", &CityLoader::totalTime)
        .Property("loadedIdx", &CityLoader::loadedIdx)
        .Property("progress", &CityLoader::progress)
        .Property("onLoadingProgress", [](const CityLoader&) { return lua::Function(); },
                  [](CityLoader& c, lua::Function fn) {
                      if (!fn) {
                          c.onLoadingProgress = nullptr;
                          return;
                      }
                      c.onLoadingProgress = [fn](float p) { lua::CallScript(fn, "CityLoader.onLoadingProgress", p); };
                  })
        .Method("HideBuildings", &CityLoader::HideBuildings)
        .Method("ShowBuilding", &CityLoader::ShowBuilding)
        .Method("HideBuilding", &CityLoader::HideBuilding);
}
