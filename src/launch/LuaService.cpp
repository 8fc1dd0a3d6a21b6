/*
 * Owns the process's Lua server and carries engine events to the start module. The order is fixed:
 * Awake claims the single instance, Init starts the binding layer, and once that is ready InitLua
 * loads the start module and binds its functions. Require, Remove and UiBaseTable throw until that
 * binding has happened, while the event handlers simply do nothing. Every delegate receives the
 * start table, self, as its first argument.
 */
#include "launch/LuaService.h"

#include <cstdlib>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/SaveData.h"

namespace lua = engine::lua;

LuaService* LuaService::instance = nullptr;

namespace {

std::string StartModuleError(const std::string& problem) {
    return std::string("LuaService.InitLua: the start module \"") + LuaService::kStartModule + "\" " + problem;
}

}  // namespace

LuaService::~LuaService() {
    // The comparison matters for a duplicate: its destruction must not clear the pointer to the
    // service that is still running.
    if (instance == this) instance = nullptr;
}

LuaService* LuaService::Instance() { return instance; }

void LuaService::Awake() {
    if (instance && instance != this) {
        // Destroying the copy triggers its OnDestroy later; the mark makes that handler return at
        // once.
        _duplicate = true;
        engine::Log::Info("LuaService: a Lua service is already running; the new launcher scene's copy is removed");
        Destroy(gameObject());
        return;
    }
    instance = this;
    // The service has to outlive the launcher scene, because the Lua state and the bound functions
    // are used in the scenes that follow.
    engine::Object::DontDestroyOnLoad(gameObject());
}

lua::Table LuaService::UiBaseTable(const std::string& forWhat) {
    LuaService* service = Instance();
    if (!service) throw lua::Error(forWhat + " needs the Lua service, and there is none");
    if (!service->uiBaseTable.valid())
        throw lua::Error(forWhat + " needs the view base module \"" + kUiBaseModule +
                         "\", and the start module is not bound yet (LuaService.InitLua)");
    return service->uiBaseTable;
}

double LuaService::BudgetSeconds() {
    if (!engine::Engine::HasCurrent()) return kDefaultBudgetSeconds;
    std::string text = engine::Engine::Current().settings().Option(kBudgetSetting);
    if (text.empty()) return kDefaultBudgetSeconds;
    char* end = nullptr;
    double seconds = std::strtod(text.c_str(), &end);
    // Text without a number, text with a remainder ("5s"), negative values and NaN all fall back
    // to the default. The negated comparison is what catches NaN.
    if (end == text.c_str() || *end != '\0' || !(seconds >= 0)) {
        engine::Log::Warning(std::string("LuaService: the setting ") + kBudgetSetting + " = \"" + text +
                             "\" is not a number of seconds; the default is used");
        return kDefaultBudgetSeconds;
    }
    return seconds;
}

void LuaService::Init(std::function<void(int)> loadCall, std::function<void()> completedCall) {
    // Replacing the server would pull the Lua state out from under the start table and the
    // functions bound from it.
    if (svr) throw std::logic_error("LuaService.Init: the Lua binding layer has already been started");
    svr = std::make_unique<lua::Server>();
    lua::ServerOptions options;
    options.openExtensions = true;
    svr->Start(std::move(loadCall), std::move(completedCall), options);
    // The setting is read once here, so changing it later does not alter the budget of the running
    // state.
    svr->state().SetCallBudget(BudgetSeconds());
}

lua::Function LuaService::RequiredFunction(const char* name) const {
    lua::Value v = self.Get<lua::Value>(name);
    // Checked at binding time, so a missing function stops InitLua with its name instead of
    // failing at some later event.
    if (!v.isFunction()) throw lua::Error(StartModuleError(std::string("lacks the function '") + name + "'"));
    return v.As<lua::Function>();
}

void LuaService::InitLua() {
    if (!svr || !svr->ready())
        throw lua::Error("LuaService.InitLua: the Lua binding layer is not ready (Init has not completed)");
    lua::State& state = svr->state();
    lua::Value result;
    try {
        result = state.DoModule(kStartModule);
    } catch (const lua::Error& e) {
        throw lua::Error(StartModuleError("does not load: " + e.message()), e.traceback());
    }
    if (!result.isTable()) throw lua::Error(StartModuleError("did not return a table (it returned " + result.typeName() + ")"));
    self = result.As<lua::Table>();
    // Later requires of the start module get this table rather than a second copy.
    state.Global<lua::Table>("package").Get<lua::Table>("loaded").Set(kStartModule, self);

    // Runs before the functions below are looked up, so the script's init may itself define or
    // replace them. If it raises, none of them is bound and _isInit stays false.
    RequiredFunction("init").Call(self);

    update = RequiredFunction("update");
    updateDlegate = update.Bind<void(const lua::Table&)>();
    destroy = RequiredFunction("destroy");
    destroyDelegate = destroy.Bind<void(const lua::Table&)>();
    appPause = RequiredFunction("applicationPause");
    appPauseDelegate = appPause.Bind<void(const lua::Table&, bool)>();
    require = RequiredFunction("requireLua");
    requireDelegate = require.Bind<lua::Table(const lua::Table&, const std::string&)>();
    remove = RequiredFunction("removeLua");
    removeDelegate = remove.Bind<void(const lua::Table&, const std::string&)>();
    appQuit = RequiredFunction("applicationQuit");
    appQuitDelegate = appQuit.Bind<void(const lua::Table&)>();

    // Needs requireDelegate from above, since Require goes through the start module's requireLua.
    // The ready flag follows last, so Update stays idle unless every step succeeded.
    uiBaseTable = Require(kUiBaseModule);
    _isInit = true;
}

lua::Table LuaService::Require(const std::string& luafile) {
    if (!requireDelegate) throw lua::Error("LuaService.Require(\"" + luafile + "\"): the start module is not bound yet");
    return requireDelegate(self, luafile);
}

void LuaService::Remove(const std::string& luafile) {
    if (!removeDelegate) throw lua::Error("LuaService.Remove(\"" + luafile + "\"): the start module is not bound yet");
    removeDelegate(self, luafile);
}

void LuaService::SaveData(const std::string& data) { engine::SaveData::Save<std::string>("data", data, dataFileName); }

std::string LuaService::ReadData() const {
    // Before the first save there is no file, and the caller gets "{}" rather than an empty
    // string.
    if (!engine::SaveData::FileExists(dataFileName)) return "{}";
    return engine::SaveData::Load<std::string>("data", dataFileName, "{}");
}

void LuaService::Update() {
    // The delegate is bound partway through InitLua; the flag keeps frames from reaching the
    // script if a later step of it failed.
    if (!_isInit || !updateDlegate) return;
    _updateCall([&] { updateDlegate(self); });
}

void LuaService::OnApplicationPause(bool paused) {
    if (!appPauseDelegate) return;
    _pauseCall([&] { appPauseDelegate(self, paused); });
}

void LuaService::OnApplicationQuit() {
    // The script's quit handler runs first, and isQuit turns true only after it.
    if (appQuitDelegate) _quitCall([&] { appQuitDelegate(self); });
    isQuit = true;
}

void LuaService::OnDestroy() {
    // A duplicate never became the instance and bound no script functions, so it has nothing to
    // shut down.
    if (_duplicate) return;
    // Called while the instance pointer is still set, so code run by the script's destroy can
    // still reach the service through Instance().
    if (destroyDelegate) _destroyCall([&] { destroyDelegate(self); });
    if (instance == this) instance = nullptr;
}
