// The city lighting for the scripts: the active city's configuration, the stack of cities and
// the time-of-day enumeration. The time of day itself is GlobalVariable.CityTimeType.
#include <optional>

#include "engine/lua/Binder.h"
#include "engine/lua/ScriptCallback.h"
#include "presentation/BulletPath.h"
#include "presentation/CameraShake.h"
#include "presentation/CameraClear.h"
#include "presentation/CityLoader.h"
#include "presentation/ConstantDistance.h"
#include "presentation/EmitterCtrl.h"
#include "presentation/FlareInjection.h"
#include "presentation/KoFps/Bullet.h"
#include "presentation/KoFps/Gun.h"
#include "presentation/KoFps/GunAnimator.h"
#include "presentation/KoFps/Player.h"
#include "presentation/SoundPlayer.h"
#include "presentation/LightMapConfig.h"
#include "presentation/PresentationModule.h"

namespace lua = engine::lua;
using FPS::Scripts::Renderer::DayOrNightType;
using FPS::Scripts::Renderer::LightMapConfig;

namespace {
// A script's callback as a plain one; nil clears it.
std::function<void()> Callback(lua::Function fn, const char* what) {
    // An empty function becomes an empty std::function, so the owner sees its callback as unset
    // instead of holding a wrapper around nothing.
    if (!fn) return nullptr;
    // The lambda keeps its own copy of the function handle but only the pointer of the label, so
    // `what` must outlive the callback; the callers here pass string literals.
    return [fn, what] { lua::CallScript(fn, what); };
}
}  // namespace

void RegisterPresentationLua(lua::Registry& r) {
    // The script names are listed by hand, not derived from the enumeration, so a new time of day
    // needs its own entry here too.
    r.Enum<DayOrNightType>("DayOrNightType", {{"DAY", DayOrNightType::DAY},
                                              {"DUSK", DayOrNightType::DUSK},
                                              {"NIGHT", DayOrNightType::NIGHT}});
    // LightMapConfig's Setting is a SettingProperty, which holds RendererInfo records, so both
    // record types are registered as values along with the class that exposes them.
    r.Value<FPS::Scripts::Renderer::RendererInfo>("RendererInfo").Fields();
    r.Value<FPS::Scripts::Renderer::SettingProperty>("SettingProperty").Fields();
    // Fields() covers what the class's own field declaration lists, which is just Setting;
    // currentTimeType is not in it and so gets its own property. The two static properties run
    // their lambda to fetch the present state, and sConfigStack hands over a copy, so editing that
    // list in a script does not reorder the cities.
    r.Class<LightMapConfig, engine::Behaviour>("LightMapConfig")
        .Fields()
        .StaticProperty("sInstance", [] { return LightMapConfig::sInstance(); })
        .StaticProperty("sConfigStack", [] { return LightMapConfig::sConfigStack(); })
        .Property("currentTimeType", &LightMapConfig::currentTimeType)
        .Property("CityName", &LightMapConfig::CityName)
        .Method("SwichLightMapConfig", &LightMapConfig::SwichLightMapConfig)
        .Method("StoreCurrentConfig", &LightMapConfig::StoreCurrentConfig)
        .Method("RestoreLightmapConfig", &LightMapConfig::RestoreLightmapConfig);
    // CityNode is held as an engine::Ref but scripts deal in plain objects, so the getter unwraps
    // it and the setter wraps it again. onLoadingProgress is in effect write-only: its getter
    // gives an empty function whatever was assigned, so a script can't use it to find out whether
    // a callback is set.
    r.Class<CityLoader, engine::Behaviour>("CityLoader")
        .Property("CityNode", [](const CityLoader& c) { return c.CityNode.get(); },
                  [](CityLoader& c, engine::Transform* t) { c.CityNode = engine::Ref<engine::Transform>(t); })
        .Property("loadNumPerFrame", &CityLoader::loadNumPerFrame)
        .Property("totalTime", &CityLoader::totalTime)
        .Property("loadedIdx", &CityLoader::loadedIdx)
        .Property("progress", &CityLoader::progress)
        .Property("onLoadingProgress", [](const CityLoader&) { return lua::Function(); },
                  [](CityLoader& c, lua::Function fn) {
                      // Assigning nil has to clear the member itself; wrapping the empty function
                      // would leave a callback that looks set.
                      if (!fn) {
                          c.onLoadingProgress = nullptr;
                          return;
                      }
                      // Written out here because Callback makes functions without arguments, while
                      // this one passes the progress value on to the script.
                      c.onLoadingProgress = [fn](float p) { lua::CallScript(fn, "CityLoader.onLoadingProgress", p); };
                  })
        .Method("HideBuildings", &CityLoader::HideBuildings)
        .Method("ShowBuilding", &CityLoader::ShowBuilding)
        .Method("HideBuilding", &CityLoader::HideBuilding);
    // Run goes through a lambda that turns the optional script function into a
    // BulletPath::Completion, so the C++ class needs no knowledge of Lua.
    r.Class<BulletPath, engine::Behaviour>("BulletPath")
        .Fields()
        .Property("isFlying", &BulletPath::isFlying)
        .Method("Run",
                [](BulletPath& b, engine::Transform* cameraRoot, engine::Transform* lookat, engine::Vector3 s,
                   engine::Vector3 e, std::optional<lua::Function> func) {
                    BulletPath::Completion done;
                    // Two tests: the optional may be absent, and a present one may still hold an
                    // empty function. In both cases `done` stays empty and Run gets no completion.
                    if (func && *func)
                        done = [fn = *func](const std::string& failure) {
                            // An empty failure text means success and calls the script with no
                            // argument; a text such as "x" calls it with "x", so the script tells
                            // the outcomes apart by whether its argument is nil.
                            if (failure.empty()) lua::CallScript(fn, "BulletPath.Run");
                            else lua::CallScript(fn, "BulletPath.Run", failure);
                        };
                    // The completion is moved into Run, with its own copy of the script function
                    // inside, so it does not depend on this call's `func` parameter staying alive.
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
    // The class sits in a nested C++ namespace but scripts know it by the bare name "Player"; Gun,
    // GunAnimator and Bullet below follow the same pattern.
    r.Class<FPS::Scripts::KoFps::Player, engine::Behaviour>("Player")
        .Property("playerCamera", [](const FPS::Scripts::KoFps::Player& p) { return p.playerCamera.get(); },
                  [](FPS::Scripts::KoFps::Player& p, engine::Camera* c) { p.playerCamera = engine::Ref<engine::Camera>(c); })
        .Property("weaponCamera", [](const FPS::Scripts::KoFps::Player& p) { return p.weaponCamera.get(); },
                  [](FPS::Scripts::KoFps::Player& p, engine::Camera* c) { p.weaponCamera = engine::Ref<engine::Camera>(c); })
        .Property("breath", &FPS::Scripts::KoFps::Player::breath)
        .Property("onBreath", [](const FPS::Scripts::KoFps::Player&) { return lua::Function(); },
                  [](FPS::Scripts::KoFps::Player& p, lua::Function fn) {
                      // Clears on nil for the same reason as Callback, whose steps this setter
                      // repeats inline.
                      if (!fn) {
                          p.onBreath = nullptr;
                          return;
                      }
                      p.onBreath = [fn] { lua::CallScript(fn, "Player.onBreath"); };
                  });
    r.Class<EmitterCtrl, engine::Behaviour>("EmitterCtrl")
        .Method("SetCamera", &EmitterCtrl::SetCamera, lua::Names{"camera"})
        .Method("Close", &EmitterCtrl::Close);
    // Each of the three finish callbacks is set through Callback, so assigning nil clears it, and
    // each carries its own label so that CallScript is told which event the call came from. As
    // with the other callbacks here, reading one back gives an empty function.
    r.Class<FPS::Scripts::KoFps::Gun, engine::Behaviour>("Gun")
        .Property("gunAnimator", [](const FPS::Scripts::KoFps::Gun& g) { return g.gunAnimator.get(); },
                  [](FPS::Scripts::KoFps::Gun& g, engine::Animator* a) { g.gunAnimator = engine::Ref<engine::Animator>(a); })
        .Property("handAnimator", [](const FPS::Scripts::KoFps::Gun& g) { return g.handAnimator.get(); },
                  [](FPS::Scripts::KoFps::Gun& g, engine::Animator* a) { g.handAnimator = engine::Ref<engine::Animator>(a); })
        .Property("muzzleTransform", [](const FPS::Scripts::KoFps::Gun& g) { return g.muzzleTransform.get(); },
                  [](FPS::Scripts::KoFps::Gun& g, engine::Transform* t) { g.muzzleTransform = engine::Ref<engine::Transform>(t); })
        .Property("onFireFinished", [](const FPS::Scripts::KoFps::Gun&) { return lua::Function(); },
                  [](FPS::Scripts::KoFps::Gun& g, lua::Function fn) { g.onFireFinished = Callback(fn, "Gun.onFireFinished"); })
        .Property("onReloadFinished", [](const FPS::Scripts::KoFps::Gun&) { return lua::Function(); },
                  [](FPS::Scripts::KoFps::Gun& g, lua::Function fn) { g.onReloadFinished = Callback(fn, "Gun.onReloadFinished"); })
        .Property("onAimInFinished", [](const FPS::Scripts::KoFps::Gun&) { return lua::Function(); },
                  [](FPS::Scripts::KoFps::Gun& g, lua::Function fn) { g.onAimInFinished = Callback(fn, "Gun.onAimInFinished"); });
    r.Class<FPS::Scripts::KoFps::GunAnimator, engine::Behaviour>("GunAnimator")
        .Method("FireStart", &FPS::Scripts::KoFps::GunAnimator::FireStart)
        .Method("FireFinished", &FPS::Scripts::KoFps::GunAnimator::FireFinished)
        .Method("ReloadFinished", &FPS::Scripts::KoFps::GunAnimator::ReloadFinished)
        .Method("AimInFinished", &FPS::Scripts::KoFps::GunAnimator::AimInFinished);
    // Instance is looked up through SoundPlayer::Instance, not stored at registration, because
    // players come and go with Awake and OnDestroy; scripts must expect null when none is
    // registered. The lua::Names lists follow the C++ parameter order, so a change to Play's
    // signature has to be made in its list too.
    r.Class<SoundPlayer, engine::Behaviour>("SoundPlayer")
        .StaticProperty("Instance", [] { return SoundPlayer::Instance(); })
        .Property("interTime", &SoundPlayer::interTime)
        .Method("Play", &SoundPlayer::Play, lua::Names{"path", "loop", "volume"})
        .Method("Stop", &SoundPlayer::Stop)
        .Method("PlayOneShot", &SoundPlayer::PlayOneShot, lua::Names{"path", "volume"})
        .Method("SetPitch", &SoundPlayer::SetPitch, lua::Names{"pitch"});
    // Registered with no members of its own, so what scripts can use on it comes from
    // engine::Behaviour; CameraClear is the same.
    r.Class<FPS::Scripts::KoFps::Bullet, engine::Behaviour>("Bullet");
    r.Class<CameraClear, engine::Behaviour>("CameraClear");
    // Fields() takes the members from the class's own field declaration, so they are not repeated
    // here; FlareInjection does likewise.
    r.Class<ConstantDistance, engine::Behaviour>("ConstantDistance").Fields();
    r.Class<FlareInjection, engine::Behaviour>("FlareInjection").Fields();
}
