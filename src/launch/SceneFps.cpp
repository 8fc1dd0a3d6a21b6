/*
 * Connects the shooting scene to its Lua module and adapts the render size to the frame rate.
 * Awake binds the module and records the screen size that later steps scale from; Update runs the
 * script, then two independent timers, one for lowering the resolution and one for reporting.
 * OnDestroy restores the size and, unless the application is quitting, ends and unloads the
 * module.
 */
#include "launch/SceneFps.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/FrameRateMonitor.h"
#include "launch/LuaModule.h"
#include "launch/LuaService.h"
#include "launch/analytics/EventManager.h"

namespace lua = engine::lua;
using engine::Log;

void SceneFps::Awake() {
    Log::Info("SceneFps >> luafile:" + luafile);
    _updateCall = ScriptCall(luafile + ".update");
    _destroyCall = ScriptCall(luafile + ".destroy");
    // A module that does not bind leaves the controller without script calls; the frame-rate
    // watch and the resolution restore still work.
    try {
        LuaService* service = LuaService::Instance();
        if (!service) throw lua::Error("there is no Lua service; the game starts from the scene GameLauncher");
        LuaModule module(luafile, service->Require(luafile));
        // Both functions are looked up before any field is set, so a module lacking either one
        // leaves both delegates empty.
        lua::Function u = module.Required("update");
        lua::Function d = module.Required("destroy");
        self = module.table();
        update = u;
        updateDelegate = u.Bind<void(const lua::Table&)>();
        destroy = d;
        destroyDelegate = d.Bind<void(const lua::Table&)>();
    } catch (const lua::Error& e) {
        Log::Write(engine::LogType::Exception, "SceneFps: cannot bind the module '" + luafile + "': " + e.message(),
                   e.traceback());
    } catch (const std::exception& e) {
        Log::Write(engine::LogType::Exception, "SceneFps: cannot bind the module '" + luafile + "': " + e.what());
    }
    logFPSTime = 0;
    fpsMonitor = GetComponent<engine::FrameRateMonitor>();
    defScreenWidth = engine::Screen::width();
    defScreenHeight = engine::Screen::height();
    plotTime = 0;
}

void SceneFps::Update() {
    float dt = engine::Time::deltaTime();
    plotTime += dt;
    logFPSTime += dt;
    if (updateDelegate) _updateCall([&] { updateDelegate(self); });
    // Without a monitor the value is 0, which is still reported below but does not lower the
    // resolution.
    int fps = fpsMonitor ? fpsMonitor->averageFps() : 0;
    // At level 4 one more step is allowed and brings it to 5, where this condition stays false. A
    // rate of 44 counts as low, 45 does not.
    if (fpsMonitor && resolutionLv <= MAX_RESOLUTION_LV - 1 && plotTime > STEP_SECONDS && fps <= LOW_FPS) {
        ++resolutionLv;
        plotTime = 0;
        // The factor applies to the size at creation and not to the current one, so steps do not
        // compound twice: 1920 x 1080 becomes 1728 x 972 at level 1 and, with fractions cut off,
        // 1555 x 874 at level 2.
        SetResolution(std::pow(RESOLUTION_FACTOR, static_cast<float>(resolutionLv)));
    }
    if (logFPSTime >= STEP_SECONDS) {
        logFPSTime = 0;
        // Capped at the largest int16_t, since a higher average would not survive the cast.
        EventManager::INSTANCE.LogSceneFps(static_cast<int16_t>(std::min(fps, 32767)));
    }
}

void SceneFps::SetResolution(float factor) {
    EventManager::INSTANCE.LogInvokeSetResolution(resolutionLv);
    engine::Screen::SetResolution(static_cast<int>(static_cast<float>(defScreenWidth) * factor),
                                  static_cast<int>(static_cast<float>(defScreenHeight) * factor), true);
}

void SceneFps::ResetResolution() { engine::Screen::SetResolution(defScreenWidth, defScreenHeight, true); }

void SceneFps::OnDestroy() {
    ResetResolution();
    // On quitting, only the screen size is restored; no script is called any more.
    if (isQuit) return;
    if (destroyDelegate) _destroyCall([&] { destroyDelegate(self); });
    // The module is removed after its destroy has run, and also when it did not bind. The
    // ScriptCall keeps an error in removeLua from leaving this method.
    if (LuaService* service = LuaService::Instance(); service && service->isInit()) {
        ScriptCall remove("LuaService.Remove(\"" + luafile + "\")");
        remove([&] { service->Remove(luafile); });
    }
}

void SceneFps::OnApplicationQuit() { isQuit = true; }
