/*
 * Enters the subsystem's component types in the engine's component registry by name, after the
 * engine modules they build on, and adds its Lua binding function to the engine's list. The two
 * lists are separate: a type entered here is not visible to scripts as a class of its own until
 * RegisterPresentationLua binds it too.
 */
#include "presentation/PresentationModule.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/lua/Registrations.h"
#include "engine/anim/AnimModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/render/RenderModule.h"
#include "engine/tween/TweenModule.h"
#include "presentation/BulletPath.h"
#include "presentation/CameraClear.h"
#include "presentation/CameraShake.h"
#include "presentation/CityLoader.h"
#include "presentation/ConstantDistance.h"
#include "presentation/EmitterCtrl.h"
#include "presentation/FlareInjection.h"
#include "presentation/KoFps/Bullet.h"
#include "presentation/KoFps/Gun.h"
#include "presentation/KoFps/GunAnimator.h"
#include "presentation/KoFps/Player.h"
#include "presentation/LightMapConfig.h"
#include "presentation/SoundPlayer.h"

void RegisterPresentationModule() {
    engine::RegisterRenderModule();
    engine::RegisterAnimModule();   // the weapon rig's animators
    engine::RegisterAudioModule();  // the sound player's source
    engine::RegisterTweenModule();  // the bullet path's spline
    // The name is a plain string, independent of the C++ namespace: "Player" stands for
    // FPS::Scripts::KoFps::Player. Renaming a C++ class therefore leaves its registered name as it
    // is.
    engine::ComponentRegistry::Instance().Register<FPS::Scripts::Renderer::LightMapConfig>("LightMapConfig");
    engine::ComponentRegistry::Instance().Register<CityLoader>("CityLoader");
    engine::ComponentRegistry::Instance().Register<BulletPath>("BulletPath");
    engine::ComponentRegistry::Instance().Register<CameraShake>("CameraShake");
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<FPS::Scripts::KoFps::Player>("Player");
    registry.Register<FPS::Scripts::KoFps::Bullet>("Bullet");
    registry.Register<FPS::Scripts::KoFps::Gun>("Gun");
    registry.Register<FPS::Scripts::KoFps::GunAnimator>("GunAnimator");
    registry.Register<SoundPlayer>("SoundPlayer");    registry.Register<EmitterCtrl>("EmitterCtrl");
    registry.Register<ConstantDistance>("ConstantDistance");
    registry.Register<FlareInjection>("FlareInjection");
    registry.Register<CameraClear>("CameraClear");
    // Only the function's address is passed, since binding needs a lua::Registry and there is none
    // here.
    engine::lua::AddRegistration("presentation", &RegisterPresentationLua);
}
