/*
 * Makes the launch components known to the engine by name and queues the launch subsystem's Lua
 * classes for registration. It holds no state of its own.
 */
#include "launch/LaunchModule.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/lua/Registrations.h"
#include "launch/GameManager.h"
#include "launch/GmToolSetActive.h"
#include "launch/InputBehaviour.h"
#include "launch/LaunchPanel.h"
#include "launch/LuaBaseBehaviour.h"
#include "launch/LuaService.h"
#include "launch/NpcPanel.h"
#include "launch/ResUiBaseCs.h"
#include "launch/SceneFps.h"
#include "launch/SceneHome.h"
#include "launch/SceneLauncher.h"
#include "launch/UIManager.h"

void RegisterLaunchModule() {
    // The string is the name by which scenes and templates ask for the type, so it has to stay as
    // it is even if the C++ class is renamed.
    auto& components = engine::ComponentRegistry::Instance();
    components.Register<GameManager>("GameManager");
    components.Register<UIManager>("UIManager");
    components.Register<LuaService>("LuaService");
    components.Register<SceneHome>("SceneHome");
    components.Register<SceneLauncher>("SceneLauncher");
    components.Register<LaunchPanel>("LaunchPanel");
    components.Register<SceneFps>("SceneFps");
    components.Register<LuaBaseBehaviour>("LuaBaseBehaviour");
    components.Register<NpcPanel>("NpcPanel");
    components.Register<ResUiBaseCs>("ResUiBaseCs");
    components.Register<GmToolSetActive>("GmToolSetActive");
    components.Register<InputBehaviour>("InputBehaviour");
    // Hands over only the function's address; nothing is registered with Lua by this line itself.
    engine::lua::AddRegistration("launch", &RegisterLaunchLua);
}
