/*
 * Gathers the registration calls of the engine, SDK, asset, network and game subsystems behind one
 * function. It has no guard of its own against a second call, so each function it calls must bear
 * being run again.
 */
#include "app/Modules.h"

#include "armory/ArmoryModule.h"
#include "assets/AssetsModule.h"
#include "config/ConfigModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/anim/AnimModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/render/RenderModule.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/UiModule.h"
#include "launch/LaunchModule.h"
#include "launch/analytics/AnalyticsModule.h"
#include "net/NetModule.h"
#include "npc/NpcModule.h"
#include "presentation/PresentationModule.h"
#include "sdk/Demo/SdkDemoModule.h"
#include "sdk/SdkModule.h"
#include "util/UtilModule.h"
#include "util/script/ScriptHelpersModule.h"

namespace app {

// RunCommand calls this after creating the engine and just before loading the first scene; a
// subsystem missing from the list would not be registered here when that scene is read.
void RegisterModules() {
    // One line per subsystem below.
    RegisterLaunchModule();
    RegisterUtilModule();
    engine::RegisterUiModule();
    RegisterScriptHelpersModule();
    engine::RegisterTweenModule();
    engine::RegisterRenderModule();
    engine::RegisterPhysicsModule();
    engine::RegisterAnimModule();
    engine::RegisterAudioModule();
    RegisterSdkDemoModule();
    RegisterSdkModule();
    RegisterAnalyticsModule();
    RegisterAssetsModule();
    RegisterNetModule();
    RegisterNpcModule();
    RegisterConfigModule();
    RegisterArmoryModule();
    RegisterPresentationModule();
}

}  // namespace app
