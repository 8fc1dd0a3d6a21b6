// The launch subsystem's classes for the scripts (one line per member; see docs/lua-binding.md).
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/lua/Binder.h"
#include "engine/resources/Sprite.h"
#include "launch/GameManager.h"
#include "launch/GlobalVariable.h"
#include "launch/GmToolSetActive.h"
#include "launch/InputBehaviour.h"
#include "launch/LaunchModule.h"
#include "launch/LaunchPanel.h"
#include "launch/LuaBaseBehaviour.h"
#include "launch/LuaService.h"
#include "launch/NpcPanel.h"
#include "launch/ResUiBaseCs.h"
#include "launch/SceneFps.h"
#include "launch/SceneHome.h"
#include "launch/SceneLauncher.h"
#include "launch/UIManager.h"

namespace lua = engine::lua;
using engine::Transform;

namespace {

// Instance has a getter and no setter, so scripts can fetch the service but not replace it through
// this binding. dataFileName goes through a lambda whose deduced return type is a plain value, so
// the binder receives a copy rather than a reference into the service.
void RegisterLuaHost(lua::Registry& r) {
    r.Class<LuaService, engine::Behaviour>("LuaService")
        .StaticProperty("Instance", [] { return LuaService::Instance(); })
        .Method("Init", &LuaService::Init, lua::Names{"loadCall", "completedCall"})
        .Method("InitLua", &LuaService::InitLua)
        .Method("Require", &LuaService::Require, lua::Names{"luafile"})
        .Method("Remove", &LuaService::Remove, lua::Names{"luafile"})
        .Method("GetUiLuaTable", &LuaService::GetUiLuaTable)
        .Method("SaveData", &LuaService::SaveData, lua::Names{"data"})
        .Method("ReadData", &LuaService::ReadData)
        .Property("isQuit", &LuaService::isQuit)
        .Property("dataFileName", [](const LuaService& s) { return s.dataFileName; });
}

// Instance is bound here with a setter as well, which forwards to set_Instance, so a script can
// assign the manager. The Static entries are called on the class, while GoHomeAsync needs an
// object and takes its callback as "call".
void RegisterSceneFlow(lua::Registry& r) {
    r.Class<GameManager, engine::Behaviour>("GameManager")
        .StaticProperty("Instance", [] { return GameManager::Instance(); },
                        [](GameManager* m) { GameManager::set_Instance(m); })
        .Static("Init", &GameManager::Init)
        .Static("GoLauncher", &GameManager::GoLauncher)
        .Static("GoHome", &GameManager::GoHome)
        .Static("GoFps", &GameManager::GoFps)
        .Method("GoHomeAsync", &GameManager::GoHomeAsync, lua::Names{"call"});

    r.Class<SceneHome, engine::Behaviour>("SceneHome").Method("SelectOpenPanel", &SceneHome::SelectOpenPanel);

    // The four fields are bound with getters alone, so scripts can read the screen and resolution
    // values but not assign them here. ResetResolution is the one operation offered.
    r.Class<SceneFps, engine::Behaviour>("SceneFps")
        .Property("luafile", [](const SceneFps& s) { return s.luafile; })
        .Property("resolutionLv", [](const SceneFps& s) { return s.resolutionLv; })
        .Property("defScreenWidth", [](const SceneFps& s) { return s.defScreenWidth; })
        .Property("defScreenHeight", [](const SceneFps& s) { return s.defScreenHeight; })
        .Method("ResetResolution", &SceneFps::ResetResolution);

    // The table setter takes its argument by value and moves it into the global, which saves a
    // second copy. The other three entries pass the address of the member, so the binding refers
    // to the global itself and not to a value captured at registration.
    r.Static("GlobalVariable")
        .StaticProperty("SelectedLevelTb", [] { return GlobalVariable::SelectedLevelTb; },
                        [](lua::Table t) { GlobalVariable::SelectedLevelTb = std::move(t); })
        .StaticProperty("resultOperateState", &GlobalVariable::resultOperateState)
        .StaticProperty("openHomeWay", &GlobalVariable::openHomeWay)
        .StaticProperty("CityTimeType", &GlobalVariable::CityTimeType);
}

// OpenView and CloseView are registered once per argument count. They need lambdas because a
// member pointer has one fixed signature and carries no default arguments: OpenView with a path
// alone calls m.OpenView(path) and leaves the rest to the C++ side. Each Names list follows the
// script-visible parameters in order, without the UIManager reference, so a changed signature
// needs its list changed too.
void RegisterViews(lua::Registry& r) {
    r.Class<UIManager, engine::Behaviour>("UIManager")
        .StaticProperty("Instance", [] { return UIManager::Instance(); })
        .Method("OpenView", [](UIManager& m, std::string path) { m.OpenView(path); }, lua::Names{"path"})
        .Method("OpenView", [](UIManager& m, std::string path, lua::Table pams) { m.OpenView(path, pams); },
                lua::Names{"path", "pams"})
        .Method("OpenView",
                [](UIManager& m, std::string path, lua::Table pams, lua::Function func) { m.OpenView(path, pams, func); },
                lua::Names{"path", "pams", "func"})
        .Method("CloseView", [](UIManager& m, std::string path) { m.CloseView(path); }, lua::Names{"path"})
        .Method("CloseView", [](UIManager& m, std::string path, lua::Function func) { m.CloseView(path, func); },
                lua::Names{"path", "func"})
        .Method("CloseAllView", &UIManager::CloseAllView)
        .Method("AddViewToBgCanvas", &UIManager::AddViewToBgCanvas, lua::Names{"transform"})
        .Method("AddViewToViewCanvas", &UIManager::AddViewToViewCanvas, lua::Names{"transform"})
        .Method("AddViewToLaunchCanvas", &UIManager::AddViewToLaunchCanvas, lua::Names{"transform"})
        .Method("SetBgCameraTransformInfo", &UIManager::SetBgCameraTransformInfo,
                lua::Names{"px", "py", "pz", "ex", "ey", "ez"})
        .Method("BgCameraAnim", &UIManager::BgCameraAnim, lua::Names{"px", "py", "pz", "ex", "ey", "ez", "time"})
        .Method("SetBgCameraActive", &UIManager::SetBgCameraActive, lua::Names{"active"})
        .Method("SetBgImage", &UIManager::SetBgImage, lua::Names{"sprite"})
        .Method("SetEnvironmentLightingSetting", &UIManager::SetEnvironmentLightingSetting, lua::Names{"set"})
        .Method("IsOpen", &UIManager::IsOpen, lua::Names{"path"})
        .Method("GetView", &UIManager::GetView, lua::Names{"path"})
        .Method("OpenPaths", &UIManager::OpenPaths);

    // The handler is held in two forms: onDragEventFunction keeps the script function so that
    // reading the property returns what was assigned, and onDragEvent keeps the native callable
    // made from it.
    r.Class<InputBehaviour, engine::Behaviour>("InputBehaviour")
        .Doc("A drag relay: onDragEvent(delta) hears the pointer's movement of every drag over its UI element.")
        .Property("onDragEvent", [](const InputBehaviour& b) { return b.onDragEventFunction; },
                  [](InputBehaviour& b, lua::Function fn) {
                      // Both forms must change together; otherwise a script would read back one
                      // handler while the native side still held another.
                      b.onDragEventFunction = fn;
                      // Bind is reached only for a non-empty function. Assigning an empty one
                      // clears the native callable, so no earlier handler stays attached.
                      if (fn) b.onDragEvent = fn.Bind<void(engine::Vector2)>();
                      else b.onDragEvent = nullptr;
                  });

    // self and isQuit have getters alone, so scripts cannot swap the table or alter the quit flag
    // through this class. Close is the one method bound.
    r.Class<LuaBaseBehaviour, engine::Behaviour>("LuaBaseBehaviour")
        .Property("self", [](const LuaBaseBehaviour& b) { return b.self; })
        .Property("isQuit", [](const LuaBaseBehaviour& b) { return b.isQuit; })
        .Method("Close", &LuaBaseBehaviour::Close);
    // The start-up's own views and tools: scripts find them like any component.
    r.Class<LaunchPanel, engine::Behaviour>("LaunchPanel").Fields();
    // These four types are bound by name and base class, with no members of their own. A method
    // added to one of them in C++ stays out of the scripts' reach through these entries until it
    // is bound here.
    r.Class<SceneLauncher, engine::Behaviour>("SceneLauncher");
    r.Class<ResUiBaseCs, engine::Behaviour>("ResUiBaseCs");
    r.Class<NpcPanel, engine::Behaviour>("NpcPanel");
    r.Class<GmToolSetActive, engine::Behaviour>("GmToolSetActive");
}

}  // namespace

// The helpers above have internal linkage, so this is their way out of the file: a new group of
// classes reaches the scripts only once its helper is called here with the same registry.
void RegisterLaunchLua(lua::Registry& r) {
    RegisterLuaHost(r);
    RegisterSceneFlow(r);
    RegisterViews(r);
}
