#pragma once
// A fresh engine on a small launcher-shaped content folder: a "GameLauncher" scene with the
// game manager, the UI root with its five children and the Lua service; "Home" and "FpsScene";
// view templates in the addressable catalog; a start module and a view base module that record
// what the core calls. The analytics events go to a JSON-lines file that the test reads, as
// `vantage run --events` writes it, and every log line is kept.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/AddressableUtils.h"
#include "assets/GlobalRes.h"
#include "assets/Service.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/device/NativeCallLog.h"
#include "engine/device/SimulatedNativeSdk.h"
#include "engine/lua/Registrations.h"
#include "engine/resources/Addressables.h"
#include "engine/resources/Resources.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/UiModule.h"
#include "launch/GameManager.h"
#include "launch/GlobalVariable.h"
#include "launch/LaunchModule.h"
#include "launch/LaunchReport.h"
#include "launch/LuaService.h"
#include "launch/UIManager.h"
#include "launch/analytics/AnalyticsModule.h"
#include "support/EngineFixture.h"
#include "support/ScratchContent.h"
#include "util/ProcessWide.h"
#include "util/script/ScriptHelpersModule.h"

namespace vtest {

inline const char* kLauncherScene = R"({"objects": [
  {"name": "GameManager", "components": [{"type": "GameManager"}]},
  {"name": "UIRoot", "rect": true, "components": [{"type": "UIManager"}], "children": [
    {"name": "LaunchCanvas", "rect": true},
    {"name": "ViewCanvas", "rect": true},
    {"name": "BgCanvas", "rect": true, "children": [{"name": "BgImage", "rect": true, "components": [{"type": "Image"}]}]},
    {"name": "BgCamera", "position": [0, 1, -10]}
  ]},
  {"name": "LuaService", "components": [{"type": "LuaService"}]}
]})";

// Records every call of the core in the global list `calls`; modules live under Lua/.
inline const char* kRecordingStart = R"(
calls = {}
local M = {}
local function note(s) calls[#calls + 1] = s end
local function resolve(name) return string.find(name, "/", 1, true) and name or ("Lua/" .. name) end
function M:init() note('init') end
function M:update() end
function M:destroy() print('start module destroyed') end
function M:applicationPause(p) note('pause ' .. tostring(p)) end
function M:requireLua(name) return require(resolve(name)) end
function M:removeLua(name) note('remove ' .. name) package.loaded[resolve(name)] = nil end
function M:applicationQuit() note('quit') end
return M
)";

// View modules are Lua/UI/<name>; initPanel lists are kept in `inits` (by view name).
inline const char* kRecordingUiBase = R"(
inits = {}
local M = {}
function M:require(name) return require("Lua/UI/" .. name) end
function M:initPanel(list)
    local view = require("Lua/UI/" .. list[1].name)
    inits[list[1].name] = list
    if view.initPanel then view:initPanel(list) end
end
return M
)";

// A view module that notes its calls in `calls` under its name.
inline std::string RecordingView(const std::string& name) {
    return "local V = {}\n"
           "function V:initPanel(list) calls[#calls + 1] = '" + name + " init ' .. #list end\n"
           "function V:update() end\n"
           "function V:destroy() calls[#calls + 1] = '" + name + " destroy' end\n"
           "return V\n";
}

class LaunchTest : public EngineTest, public ScratchContent {
protected:
    engine::EngineSettings Settings() override {
        for (const char* f : {"resources/ZavSdkConfig/Android/ZAV_AD_CONFIG_ANDROID.asset",
                              "resources/ZavSdkConfig/Android/ZAV_INIT_CONFIG_ANDROID.asset"})
            Copy(f, f);
        Write("scenes/GameLauncher.json", kLauncherScene);
        Write("scenes/Home.json", R"({"objects": [{"name": "Home", "components": [{"type": "SceneHome"}]}]})");
        Write("scenes/Empty.json", R"({"objects": []})");
        Write("resources/Lua/start.lua", kRecordingStart);
        Write("resources/Lua/luauibase.lua", kRecordingUiBase);
        std::string catalog = R"({"entries": [)";
        bool first = true;
        for (const char* view : {"HomePanel", "MissionSelectionPanel", "DemoArmoryPanel", "Broken", "NoTable",
                                 "NoUpdate", "FailingInit"}) {
            std::string file = std::string("addressables/UI/Panels/") + view + ".prefab";
            Write(file, std::string(R"({"root": {"name": ")") + view + R"(", "rect": true}})");
            catalog += std::string(first ? "" : ",") + R"({"key": "Assets/FPS/Res/UI/Panels/)" + view +
                       R"(.prefab", "file": ")" + file + R"(", "type": "GameObject"})";
            first = false;
        }
        Write("catalog.json", catalog + "]}");
        for (const char* view : {"HomePanel", "MissionSelectionPanel", "DemoArmoryPanel"})
            Write(std::string("resources/Lua/UI/") + view + ".lua", RecordingView(view));
        Write("resources/Lua/UI/NoTable.lua", "return 42");
        Write("resources/Lua/UI/NoUpdate.lua", "return {destroy = function() end}");
        Write("resources/Lua/UI/FailingInit.lua",
              "return {update = function() end, destroy = function() calls[#calls + 1] = 'FailingInit destroy' end,"
              " initPanel = function() error('initPanel refused') end}");
        auto s = EngineTest::Settings();
        s.contentRoot = Scratch();
        s.options["events"] = (Scratch() / "events.jsonl").string();
        return s;
    }

    void SetUp() override {
        Fresh();
        EngineTest::SetUp();
        RegisterLaunchModule();
        RegisterAnalyticsModule();
        RegisterScriptHelpersModule();
        engine::RegisterTweenModule();
        engine::RegisterUiModule();
        UseScratch();
        hook_ = engine::Log::AddMainThreadHook([this](const std::string& c, const std::string& trace, engine::LogType t) {
            log.push_back({t, c, trace});
        });
    }
    void TearDown() override {
        engine::Log::RemoveHook(hook_);
        EngineTest::TearDown();
        Fresh();
    }
    static void Fresh() {
        engine::NativeCallLog::Close();
        engine::SimulatedNativeSdk::Default()->Reset();
        Framework::Utilities::ProcessWide::ResetAll();
        engine::Addressables::Shutdown();
        engine::Resources::UnloadUnusedAssets();
    }

    // Opens the launcher scene (its objects awake in the next frame) and runs that frame.
    void OpenLauncher() {
        engine::SceneManager::LoadScene("GameLauncher");
        Frames(1);
    }
    // Starts the Lua binding layer, waits until it is ready and runs the start module.
    void StartLua() {
        LuaService* service = LuaService::Instance();
        ASSERT_TRUE(service);
        bool ready = false;
        service->Init(nullptr, [&ready] { ready = true; });
        for (int i = 0; i < 300 && !ready; ++i) Frames(1);
        ASSERT_TRUE(ready);
        service->InitLua();
    }
    engine::lua::State& Lua() { return LuaService::Instance()->svr->state(); }
    std::vector<std::string> Calls() { return Lua().Global<std::vector<std::string>>("calls"); }

    struct Event {
        int frame;
        std::string name;
        nlohmann::json params;
    };
    std::vector<Event> Events() {
        std::vector<Event> out;
        std::ifstream in(Scratch() / "events.jsonl");
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line);
            out.push_back({j["frame"].get<int>(), j["name"].get<std::string>(), j.value("params", nlohmann::json::object())});
        }
        return out;
    }
    std::vector<std::string> EventNames() {
        std::vector<std::string> out;
        for (auto& e : Events()) out.push_back(e.name);
        return out;
    }
    // Lines of a type whose text contains `part`.
    int Count(engine::LogType type, const std::string& part) const {
        int n = 0;
        for (auto& l : log) n += l.type == type && l.condition.find(part) != std::string::npos;
        return n;
    }
    int Infos(const std::string& part) const { return Count(engine::LogType::Log, part); }
    int Exceptions(const std::string& part) const { return Count(engine::LogType::Exception, part); }

    struct Line {
        engine::LogType type;
        std::string condition, trace;
    };
    std::vector<Line> log;

private:
    int hook_ = 0;
};

}  // namespace vtest
