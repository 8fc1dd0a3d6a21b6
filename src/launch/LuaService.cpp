#include "launch/LuaService.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/SaveData.h"

namespace lua = engine::lua;

LuaService* LuaService::instance = nullptr;

namespace {

// A script error of an engine notification goes to the engine log with Lua's traceback; the
// game goes on.
template <class F>
void Forward(const char* what, F&& call) {
    try {
        call();
    } catch (const lua::Error& e) {
        engine::Log::Write(engine::LogType::Exception, std::string("LuaService ") + what + ": " + e.message(),
                           e.traceback());
    } catch (const std::exception& e) {
        engine::Log::Write(engine::LogType::Exception, std::string("LuaService ") + what + ": " + e.what());
    }
}

std::string StartModuleError(const std::string& problem) {
    return std::string("LuaService.InitLua: the start module \"") + LuaService::kStartModule + "\" " + problem;
}

}  // namespace

LuaService::~LuaService() {
    if (instance == this) instance = nullptr;
}

LuaService* LuaService::Instance() { return instance; }

void LuaService::Awake() {
    instance = this;
    engine::Object::DontDestroyOnLoad(gameObject());
}

void LuaService::Init(std::function<void(int)> loadCall, std::function<void()> completedCall) {
    if (svr) throw std::logic_error("LuaService.Init: the Lua binding layer has already been started");
    svr = std::make_unique<lua::Server>();
    lua::ServerOptions options;
    options.openExtensions = true;
    svr->Start(std::move(loadCall), std::move(completedCall), options);
}

lua::Function LuaService::RequiredFunction(const char* name) const {
    lua::Value v = self.Get<lua::Value>(name);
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
    if (!engine::SaveData::FileExists(dataFileName)) return "{}";
    return engine::SaveData::Load<std::string>("data", dataFileName, "{}");
}

void LuaService::Update() {
    if (!_isInit || !updateDlegate) return;
    Forward("update", [&] { updateDlegate(self); });
}

void LuaService::OnApplicationPause(bool paused) {
    if (!appPauseDelegate) return;
    Forward("applicationPause", [&] { appPauseDelegate(self, paused); });
}

void LuaService::OnApplicationQuit() {
    if (appQuitDelegate) Forward("applicationQuit", [&] { appQuitDelegate(self); });
    isQuit = true;
}

void LuaService::OnDestroy() {
    if (destroyDelegate) Forward("destroy", [&] { destroyDelegate(self); });
    if (instance == this) instance = nullptr;
}
