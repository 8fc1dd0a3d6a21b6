#pragma once
// The Lua host of the whole game: a behaviour on a launcher-scene object that survives every
// scene change. It starts the binding layer's server, runs and binds the start module
// "Lua/start", forwards frame, pause, quit and destroy to it, loads and unloads modules on
// request, hands out the view base module "luauibase", and keeps the scripts' saved state in the
// save file "corvel.es3" under the key "data".
//
// There is one per process: the copy in a launcher scene loaded again finds the live service and
// removes itself before its first frame, so one Lua state serves the whole run.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/lua/Server.h"
#include "engine/lua/Value.h"
#include "launch/LuaDelegates.h"
#include "launch/ScriptCall.h"

class LuaService : public engine::Behaviour {
public:
    static constexpr const char* kStartModule = "Lua/start";
    static constexpr const char* kUiBaseModule = "luauibase";
    // The setting that limits one call into the scripts, in seconds (default 5; 0 for none).
    static constexpr const char* kBudgetSetting = "lua-budget";
    static constexpr double kDefaultBudgetSeconds = 5.0;

    ~LuaService() override;

    // The live service, or null.
    static LuaService* Instance();

    // The view base module's table for `forWhat` ("the view 'HomePanel'"), or a lua::Error that
    // says what is missing: the service, or its bound start module.
    static engine::lua::Table UiBaseTable(const std::string& forWhat);

    // Starts a new binding-layer server, with the extension libraries; `loadCall` receives the
    // start-up progress in whole percent (0 to 100), `completedCall` runs once when the layer is
    // ready. Both on the main thread; either may be empty. A call into the scripts is limited by
    // the "lua-budget" setting. A second call is an error.
    void Init(std::function<void(int)> loadCall, std::function<void()> completedCall);
    // Runs the start module and binds it: init(self), then update, destroy, applicationPause,
    // requireLua, removeLua, applicationQuit in this order (the first missing one is an error and
    // nothing after it happens), then uiBaseTable = Require("luauibase"), then frame calls begin.
    void InitLua();
    // requireLua(self, luafile) of the start module: the module's table.
    engine::lua::Table Require(const std::string& luafile);
    // removeLua(self, luafile).
    void Remove(const std::string& luafile);
    engine::lua::Table GetUiLuaTable() const { return uiBaseTable; }
    // Saves the text under "data" in the save file, written at once.
    void SaveData(const std::string& data);
    // The text under "data" in the save file; "{}" when there is none.
    std::string ReadData() const;

    bool isInit() const { return _isInit; }
    // Init has been called and the binding layer is ready.
    bool isReady() const { return svr && svr->ready(); }
    // False for a copy that found a live service and removes itself.
    bool isPrimary() const { return !_duplicate; }
    // The call budget from the engine's settings, in seconds (0: none).
    static double BudgetSeconds();

    std::unique_ptr<engine::lua::Server> svr;
    engine::lua::Table self;
    engine::lua::Function update;
    UpdateDelegate updateDlegate;
    engine::lua::Function destroy;
    DestroyDelegate destroyDelegate;
    engine::lua::Function appPause;
    AppPauseDelegate appPauseDelegate;
    engine::lua::Function require;
    RequireDelegate requireDelegate;
    engine::lua::Function remove;
    RemoveDelegate removeDelegate;
    engine::lua::Function appQuit;
    AppQuitDelegate appQuitDelegate;
    engine::lua::Table uiBaseTable;
    bool isQuit = false;
    std::string dataFileName = "corvel.es3";

protected:
    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    // The start table's function `name`, or the error of a start module that lacks it.
    engine::lua::Function RequiredFunction(const char* name) const;
    static LuaService* instance;
    bool _isInit = false;
    bool _duplicate = false;
    ScriptCall _updateCall{"LuaService update"};
    ScriptCall _pauseCall{"LuaService applicationPause"};
    ScriptCall _quitCall{"LuaService applicationQuit"};
    ScriptCall _destroyCall{"LuaService destroy"};
};
