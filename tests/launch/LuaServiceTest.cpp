// The Lua service: start-up, binding the start module, forwarding, modules, saved data.
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "launch/LaunchModule.h"
#include "launch/LuaService.h"
#include "support/EngineFixture.h"

namespace lua = engine::lua;

namespace {

// A start module that records every call in the global list `calls`.
const char* kRecordingStart = R"(
calls = {}
local M = {}
local function note(s) calls[#calls + 1] = s end
function M:init() note('init') end
function M:update() note(self == M and 'update' or 'update with a stranger') end
function M:destroy() print('start destroyed') end
function M:applicationPause(p) note('pause ' .. tostring(p)) end
function M:requireLua(name) note('require ' .. name) return require(name) end
function M:removeLua(name) note('remove ' .. name) package.loaded[name] = nil end
function M:applicationQuit() note('quit') end
%EXTRA%
return M
)";

// Each test gets its own temporary content folder and one service on a host object. The usual
// order is WriteStart, StartLayer, InitLua: the start module file has to be on disk when InitLua
// loads it, and InitLua needs the Lua state that Init builds up over several frames.
class LuaServiceTest : public vtest::EngineTest {
protected:
    engine::EngineSettings Settings() override {
        content = vtest::MakeTempDir("vantage-launch-content");
        // This lies directly under resources/, not under Lua/, because the recording start module
        // hands names to require unchanged and InitLua asks it for plain "luauibase".
        Write("luauibase", "return {kind = 'uibase'}");
        auto s = vtest::EngineTest::Settings();
        s.contentRoot = content;
        return s;
    }
    void SetUp() override {
        vtest::EngineTest::SetUp();
        RegisterLaunchModule();
        // The hook receives the text first while Line stores the type first, so the order is
        // swapped here. Script output from print arrives in this log too.
        engine::Log::AddMainThreadHook([this](const std::string& c, const std::string& trace, engine::LogType t) {
            log.push_back({t, c, trace});
        });
        host = engine::GameObject::Create("LuaService");
        service = host->AddComponent<LuaService>();
    }
    void TearDown() override {
        // The engine goes down first, so nothing is still running on the content folder when it is
        // deleted.
        vtest::EngineTest::TearDown();
        std::filesystem::remove_all(content);
    }
    // Module names may contain slashes: "Lua/start" becomes resources/Lua/start.lua, with its
    // folders created as needed. An existing file is replaced whole, which lets a test change a
    // module between two attempts.
    void Write(const std::string& module, const std::string& text) {
        auto file = content / "resources" / (module + ".lua");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // Puts `extra` after the standard functions, so a function it defines again, such as M:update,
    // replaces the recording one. `drop` names a function to remove: "init" adds the line "M.init
    // = nil" to the end of the module.
    void WriteStart(const std::string& extra = "", const std::string& drop = "") {
        std::string text = kRecordingStart;
        text.replace(text.find("%EXTRA%"), 7, extra);
        if (!drop.empty()) text += "\nM." + drop + " = nil\n";
        // Lua accepts a return only as the last statement of a block, so the old "return M" is cut
        // out and added again behind the assignment.
        if (!drop.empty()) text.replace(text.rfind("return M"), 8, "");
        if (!drop.empty()) text += "return M\n";
        Write("Lua/start", text);
    }
    // Init, and frames until the binding layer is ready.
    void StartLayer() {
        // The loop waits on `completions`, so it must be 0 on entry; a test that starts a second
        // service resets it first. The cap of 200 frames turns a start-up that never completes
        // into a failed assertion instead of a hang.
        service->Init([this](int p) { percents.push_back(p); }, [this] { ++completions; });
        for (int i = 0; i < 200 && completions == 0; ++i) Frames(1);
        ASSERT_EQ(completions, 1);
    }
    // Needs a started layer, since svr is null before Init, and a start module that has been
    // loaded, since its first line creates `calls`. Loading the module again empties the list.
    std::vector<std::string> Calls() {
        return service->svr->state().Global<std::vector<std::string>>("calls");
    }
    // Turns a script error into its text so that tests can search it. Other exception types pass
    // through and fail the test, and the "(no error)" text matches none of the expected messages.
    std::string InitLuaError() {
        try {
            service->InitLua();
        } catch (const lua::Error& e) {
            return e.message();
        }
        return "(no error)";
    }

    struct Line {
        engine::LogType type;
        std::string condition, trace;
    };
    std::filesystem::path content;
    // The service is a component of the host and dies with it. A test that destroys the host and
    // carries on must replace both pointers.
    engine::GameObject* host = nullptr;
    LuaService* service = nullptr;
    std::vector<int> percents;
    int completions = 0;
    std::vector<Line> log;
};

TEST_F(LuaServiceTest, IsTheLiveInstanceAndSurvivesSceneChanges) {
    Frames(1);
    EXPECT_EQ(LuaService::Instance(), service);
    // No scene is loaded here; being in the engine's persistent scene is what the test takes as
    // proof of survival.
    EXPECT_EQ(host->scene(), engine_->persistentScene());
    EXPECT_EQ(service->svr, nullptr);  // nothing else happens on its first frame
}

TEST_F(LuaServiceTest, StartUpReportsWholePercentsThenCompletesOnce) {
    StartLayer();
    // 0 to 100 inclusive makes 101 reports: no percent may be skipped or repeated, even if a frame
    // makes a lot of progress.
    ASSERT_EQ(percents.size(), 101u);
    for (int i = 0; i <= 100; ++i) EXPECT_EQ(percents[i], i);
    Frames(5);
    EXPECT_EQ(completions, 1);
    // A service can be initialised once only, which is why tests needing another start-up create a
    // new host.
    EXPECT_THROW(service->Init({}, {}), std::logic_error);
    // The extension libraries are open in the service's state.
    EXPECT_TRUE(service->svr->state().DoString("return json ~= nil and LuaService.Instance ~= nil").As<bool>());
}

TEST_F(LuaServiceTest, FramesCallUpdateOncePerFrameOnlyAfterInitLua) {
    WriteStart();
    StartLayer();
    Frames(3);
    EXPECT_FALSE(service->isInit());
    service->InitLua();
    EXPECT_TRUE(service->isInit());
    // InitLua first calls init and then fetches luauibase through the module's own requireLua; the
    // table that comes back is the one GetUiLuaTable returns.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"init", "require luauibase"}));
    EXPECT_EQ(service->GetUiLuaTable().Get<std::string>("kind"), "uibase");
    Frames(3);
    // Three frames give three entries. They read "update" and not "update with a stranger", so the
    // module itself was passed as self.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"init", "require luauibase", "update", "update", "update"}));
}

TEST_F(LuaServiceTest, PauseResumeAndQuitAreForwarded) {
    WriteStart();
    StartLayer();
    service->InitLua();
    engine_->SendApplicationPause(true);
    engine_->SendApplicationPause(false);
    EXPECT_FALSE(service->isQuit);
    engine_->SendApplicationQuit();
    EXPECT_TRUE(service->isQuit);
    auto calls = Calls();
    // Skips the two start-up entries, "init" and "require luauibase". No frame has run since
    // InitLua, so no "update" stands between the others.
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 2, calls.end()),
              (std::vector<std::string>{"pause true", "pause false", "quit"}));
}

TEST_F(LuaServiceTest, DestroyingTheHostCallsDestroy) {
    WriteStart();
    StartLayer();
    service->InitLua();
    engine::Object::DestroyImmediate(host);
    EXPECT_EQ(LuaService::Instance(), nullptr);
    bool seen = false;
    // The service and its Lua state can no longer be asked for `calls`, so the module's destroy
    // prints a line and the test looks for it in the log.
    for (auto& l : log) seen |= l.condition == "start destroyed";
    EXPECT_TRUE(seen);
}

TEST_F(LuaServiceTest, RequireAndRemoveGoThroughTheStartModule) {
    WriteStart();
    // `loads` is a global and outlives the removal of the module, so it counts how often the file
    // was really run. Two requires leave it at 1 because the second is served from package.loaded;
    // after Remove the next require runs the file again and gives 2.
    Write("Lua/Panel", "loads = (loads or 0) + 1; return {loads = loads}");
    StartLayer();
    EXPECT_THROW(service->Require("Lua/Panel"), lua::Error);  // before InitLua bound it
    EXPECT_THROW(service->Remove("Lua/Panel"), lua::Error);
    service->InitLua();
    EXPECT_EQ(service->Require("Lua/Panel").Get<int>("loads"), 1);
    EXPECT_EQ(service->Require("Lua/Panel").Get<int>("loads"), 1);
    service->Remove("Lua/Panel");
    EXPECT_EQ(service->Require("Lua/Panel").Get<int>("loads"), 2);
    // Also offered to the scripts.
    EXPECT_EQ(service->svr->state().DoString("return LuaService.Instance:Require('Lua/Panel').loads").As<int>(), 2);
}

TEST_F(LuaServiceTest, AStartModuleLackingAFunctionFailsAtTheFirstMissingOne) {
    // The functions are bound one by one in the order of the comment below, after init has been
    // checked. Without requireLua, for example, update, destroy and applicationPause are already
    // bound, which makes 3. Both init and update give 0, because init is not among the six
    // delegates.
    struct Case {
        const char* missing;
        int boundBefore;  // of update, destroy, applicationPause, requireLua, removeLua, applicationQuit
    } cases[] = {{"init", 0},       {"update", 0},   {"destroy", 1},        {"applicationPause", 2},
                 {"requireLua", 3}, {"removeLua", 4}, {"applicationQuit", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        // One service per process: the previous one goes first.
        engine::Object::DestroyImmediate(host);
        host = engine::GameObject::Create(std::string("Host ") + c.missing);
        auto* other = host->AddComponent<LuaService>();
        ASSERT_EQ(LuaService::Instance(), other);
        service = other;
        WriteStart("", c.missing);
        // Makes StartLayer wait for the new service; the count left by the previous case would end
        // its loop at once.
        completions = 0;
        StartLayer();
        std::string err = InitLuaError();
        EXPECT_NE(err.find("the start module \"Lua/start\" lacks the function '" + std::string(c.missing) + "'"),
                  std::string::npos)
            << err;
        bool bound[] = {bool(other->updateDlegate),    bool(other->destroyDelegate), bool(other->appPauseDelegate),
                        bool(other->requireDelegate),  bool(other->removeDelegate),  bool(other->appQuitDelegate)};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(bound[i], i < c.boundBefore) << i;
        EXPECT_FALSE(other->isInit());
        // The view base module is fetched only after all the functions are bound, so a failed
        // binding leaves this table unset.
        EXPECT_FALSE(other->uiBaseTable.valid());
    }
    // With only applicationQuit missing: no frame calls follow, a pause still reaches the script.
    auto before = Calls();
    // The update delegate is bound by now, yet frames do not call it while isInit is false. The
    // pause needs only its own delegate, so the list grows by exactly one entry.
    Frames(2);
    engine_->SendApplicationPause(true);
    auto after = Calls();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back(), "pause true");
}

TEST_F(LuaServiceTest, AStartModuleThatDoesNotLoadOrReturnATableIsNamed) {
    StartLayer();
    EXPECT_NE(InitLuaError().find("the start module \"Lua/start\" does not load: module 'Lua/start' not found"),
              std::string::npos);
    // The same service tries again after each failure, so a failed attempt must not keep later
    // ones from reading the rewritten file.
    Write("Lua/start", "return {");
    EXPECT_NE(InitLuaError().find("the start module \"Lua/start\" does not load"), std::string::npos);
    Write("Lua/start", "error('boom at start')");
    std::string err = InitLuaError();
    EXPECT_NE(err.find("boom at start"), std::string::npos) << err;
    Write("Lua/start", "return 42");
    EXPECT_NE(InitLuaError().find("did not return a table (it returned number)"), std::string::npos);
    // The 42 of the previous attempt must not be served again. The message must also name nil,
    // although Lua's standard require turns a nil result into true.
    Write("Lua/start", "return nil");
    EXPECT_NE(InitLuaError().find("did not return a table (it returned nil)"), std::string::npos);
    EXPECT_FALSE(service->isInit());
}

TEST_F(LuaServiceTest, AScriptErrorInUpdateIsLoggedWithItsTracebackAndTheGameGoesOn) {
    // The entry is noted before the error is raised, so the failing second frame counts as well:
    // four frames, four updates, one exception. The error comes from a named local function so
    // that the traceback has a name to show.
    WriteStart(R"(
        local n = 0
        local function explode() error('update exploded') end
        function M:update() n = n + 1; calls[#calls + 1] = 'update'; if n == 2 then explode() end end)");
    StartLayer();
    service->InitLua();
    Frames(4);
    auto calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "update"), 4);
    int errors = 0;
    for (auto& l : log) {
        if (l.type != engine::LogType::Exception) continue;
        ++errors;
        EXPECT_NE(l.condition.find("LuaService update:"), std::string::npos) << l.condition;
        EXPECT_NE(l.condition.find("update exploded"), std::string::npos) << l.condition;
        EXPECT_NE(l.trace.find("stack traceback:"), std::string::npos) << l.trace;
        EXPECT_NE(l.trace.find("explode"), std::string::npos) << l.trace;
    }
    EXPECT_EQ(errors, 1);
}

TEST_F(LuaServiceTest, SavedDataRoundTripsThroughTheSaveFile) {
    // With nothing saved yet, reading gives an empty JSON object. Saving and reading work here
    // without Init or a Lua state.
    EXPECT_EQ(service->ReadData(), "{}");
    service->SaveData("x");
    EXPECT_EQ(service->ReadData(), "x");
    EXPECT_TRUE(std::filesystem::exists(dataDir / "corvel.es3"));
    // The text comes back byte for byte: non-ASCII letters, and backslashes that stay backslashes
    // because this is a raw string.
    service->SaveData(R"({"level": 3, "text": "ü\n\"q\""})");
    EXPECT_EQ(service->ReadData(), R"({"level": 3, "text": "ü\n\"q\""})");
    // The next launch's service reads what this one saved.
    engine::Object::DestroyImmediate(host);
    auto* next = engine::GameObject::Create("Next")->AddComponent<LuaService>();
    EXPECT_EQ(next->ReadData(), R"({"level": 3, "text": "ü\n\"q\""})");
}

// The packaged game's own start module.
class BuiltInStartTest : public LuaServiceTest {
protected:
    engine::EngineSettings Settings() override {
        auto s = LuaServiceTest::Settings();
        // The base class still creates its temporary folder, and `content` keeps pointing there,
        // so TearDown deletes that folder and not the packaged content.
        s.contentRoot = VANTAGE_CONTENT_DIR;
        return s;
    }
};

TEST_F(BuiltInStartTest, RunsAndKeepsItsDataAcrossLaunches) {
    StartLayer();
    service->InitLua();
    Frames(2);
    engine_->SendApplicationQuit();
    EXPECT_NE(service->ReadData().find("\"launches\":1"), std::string::npos) << service->ReadData();
    EXPECT_TRUE(service->GetUiLuaTable().valid());
}

}  // namespace

// A call into the scripts is limited by the "lua-budget" setting.
class LuaBudgetTest : public LuaServiceTest {
protected:
    engine::EngineSettings Settings() override {
        auto s = LuaServiceTest::Settings();
        // The limit is given in seconds, as text.
        s.options["lua-budget"] = "0.05";
        return s;
    }
    int Exceptions(const std::string& part) const {
        int n = 0;
        for (auto& l : log) n += l.type == engine::LogType::Exception && l.condition.find(part) != std::string::npos;
        return n;
    }
};

TEST_F(LuaBudgetTest, AScriptThatDoesNotReturnInTimeIsStoppedAndTheGameGoesOn) {
    struct Case {
        const char* name;
        const char* body;
    } cases[] = {
        {"an endless loop", "while true do end"},
        {"a loop that catches the error", "while true do pcall(function() while true do end end) end"},
        {"a loop calling into the core", "while true do LuaService.Instance:ReadData() end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counts below expect exactly one exception per case, so lines from the previous case
        // must go.
        log.clear();
        engine::Object::DestroyImmediate(host);
        host = engine::GameObject::Create("LuaService");
        service = host->AddComponent<LuaService>();
        // Only the second frame gets stuck, and it notes its call first, so it still counts among
        // the four updates.
        WriteStart(std::string("local frames = 0\nfunction M:update() frames = frames + 1; calls[#calls + 1] = 'update' ") +
                   "if frames == 2 then " + c.body + " end end");
        completions = 0;
        StartLayer();
        service->InitLua();
        Frames(4);
        EXPECT_EQ(Exceptions("LuaService update: "), 1);
        EXPECT_EQ(Exceptions("the script ran longer than its budget of 0.05 s and was stopped"), 1);
        auto calls = Calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "update"), 4);  // frames 3 and 4 ran normally
    }
}

TEST_F(LuaBudgetTest, AStartModuleStuckInInitFailsTheStartWithTheBudgetError) {
    // This definition replaces the recording init. Unlike an error in a frame's update, which is
    // logged while the game goes on, an error here is thrown to the caller of InitLua.
    WriteStart("function M:init() while true do end end");
    StartLayer();
    std::string err = InitLuaError();
    EXPECT_NE(err.find("budget of 0.05 s"), std::string::npos) << err;
    EXPECT_FALSE(service->isInit());
}
