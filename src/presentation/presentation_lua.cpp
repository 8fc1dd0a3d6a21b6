// The city lighting for the scripts: the active city's configuration, the stack of cities and
// the time-of-day enumeration. The time of day itself is GlobalVariable.CityTimeType.
#include <optional>

#include "engine/lua/Binder.h"
#include "engine/lua/ScriptCallback.h"
#include "presentation/BulletPath.h"
#include "presentation/CameraShake.h"
#include "presentation/CityLoader.h"
#include "presentation/EmitterCtrl.h"
#include "presentation/KoFps/Player.h"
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
    r.Class<BulletPath, engine::Behaviour>("BulletPath")
        .Property("time", &BulletPath::time)
        .Property("RotateCamera", &BulletPath::RotateCamera)
        .Property("PathEase", &BulletPath::PathEase)
        .Property("Curve", &BulletPath::Curve)
        .Property("BulletCurve", &BulletPath::BulletCurve)
        .Property("ShakeAble", &BulletPath::ShakeAble)
        .Property("ShakeInfo", &BulletPath::ShakeInfo)
        .Property("flyTime", &BulletPath::flyTime)
        .Property("start", &BulletPath::start)
        .Property("end", &BulletPath::end)
        .Property("isFlying", &BulletPath::isFlying)
        .Method("Run",
                [](BulletPath& b, engine::Transform* cameraRoot, engine::Transform* lookat, engine::Vector3 s,
                   engine::Vector3 e, std::optional<lua::Function> func) {
                    BulletPath::Completion done;
                    if (func && *func)
                        done = [fn = *func](const std::string& failure) {
                            if (failure.empty()) lua::CallScript(fn, "BulletPath.Run");
                            else lua::CallScript(fn, "BulletPath.Run", failure);
                        };
                    return b.Run(cameraRoot, lookat, s, e, std::move(done));
                },
                lua::Names{"cameraRoot", "lookat", "s", "e", "func"});
    r.Class<CameraShake, engine::Behaviour>("CameraShake")
        .Property("mainCamera", [](const CameraShake& c) { return c.mainCamera.get(); },
                  [](CameraShake& c, engine::Camera* cam) { c.mainCamera = engine::Ref<engine::Camera>(cam); })
        .Property("isShakeCamera", &CameraShake::isShakeCamera)
        .Property("shakeLevel", &CameraShake::shakeLevel)
        .Property("shakeTime", &CameraShake::shakeTime)
        .Property("shakeDelta", &CameraShake::shakeDelta)
        .Property("stop", &CameraShake::stop)
        .Method("Shake", &CameraShake::Shake, lua::Names{"sl", "st"})
        .Method("Stop", &CameraShake::Stop);
    r.Class<FPS::Scripts::KoFps::Player, engine::Behaviour>("Player")
        .Property("playerCamera", [](const FPS::Scripts::KoFps::Player& p) { return p.playerCamera.get(); },
                  [](FPS::Scripts::KoFps::Player& p, engine::Camera* c) { p.playerCamera = engine::Ref<engine::Camera>(c); })
        .Property("weaponCamera", [](const FPS::Scripts::KoFps::Player& p) { return p.weaponCamera.get(); },
                  [](FPS::Scripts::KoFps::Player& p, engine::Camera* c) { p.weaponCamera = engine::Ref<engine::Camera>(c); })
        .Property("breath", &FPS::Scripts::KoFps::Player::breath)
        .Property("onBreath", [](const FPS::Scripts::KoFps::Player&) { return lua::Function(); },
                  [](FPS::Scripts::KoFps::Player& p, lua::Function fn) {
                      if (!fn) {
                          p.onBreath = nullptr;
                          return;
                      }
                      p.onBreath = [fn] { lua::CallScript(fn, "Player.onBreath"); };
                  });
    r.Class<EmitterCtrl, engine::Behaviour>("EmitterCtrl")
        .Method("SetCamera", &EmitterCtrl::SetCamera, lua::Names{"camera"})
        .Method("Close", &EmitterCtrl::Close);
}
