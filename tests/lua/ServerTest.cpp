// The server's start-up in batches with progress, separate states, modules by name.
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/lua/Binder.h"
#include "engine/lua/Registrations.h"
#include "engine/lua/Server.h"
#include "support/EngineFixture.h"

namespace lua = engine::lua;

namespace {

// Runs the Lua server's start-up inside a stepped engine: Start queues registrations, frames work
// through them in batches, and the state is used once the server is ready. The fixture writes a
// small content tree for the module tests and builds registries of adjustable length. The tests
// cover progress and completion callbacks, module lookup, separation between states, a failing
// entry and a server destroyed half way.
struct Widget {
    int size = 1;
};

// Creates the parent folders first, because a file stream does not. The temporary stream closes at
// the end of the statement, so the text is on disk on return.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

class ServerTest : public vtest::EngineTest {
protected:
    // The content tree is made here because the settings have to carry its path to the engine.
    engine::EngineSettings Settings() override {
        content = vtest::MakeTempDir("vantage-lua-content");
        // This module requires another one, so loading it covers a nested lookup too.
        Write(content / "resources/Lua/start.lua", "return {name = 'start', helper = require('Lua/Util/helper')}");
        Write(content / "resources/Lua/Util/helper.lua", "return {answer = 42}");
        Write(content / "resources/Lua/broken.lua", "return {");
        // Lies beside the resources folder, where `../secret` and `Lua/../../secret` would both
        // lead if names were followed as paths.
        Write(content / "secret.lua", "return 'outside'");
        auto s = vtest::EngineTest::Settings();
        s.contentRoot = content;
        return s;
    }
    // The engine stops before its content folder is deleted.
    void TearDown() override {
        vtest::EngineTest::TearDown();
        std::filesystem::remove_all(content);
    }
    // The extra entries lengthen the start-up, and each ExtraN.n returns its own N. Widget is
    // registered last, so a script that can use it shows that the list was worked through to its
    // end.
    static std::shared_ptr<lua::Registry> ManyClasses(int extra) {
        auto r = std::make_shared<lua::Registry>();
        lua::RegisterEngineLua(*r);
        for (int i = 0; i < extra; ++i) r->Static("Extra" + std::to_string(i)).StaticProperty("n", [i] { return i; });
        r->Class<Widget>("Widget").Constructor<>().Property("size", &Widget::size);
        return r;
    }
    std::filesystem::path content;
};

TEST_F(ServerTest, StartUpReportsEveryPercentThenCompletesOnceOverSeveralFrames) {
    lua::Server server(ManyClasses(40));
    std::vector<int> percents;
    int completions = 0;
    std::thread::id mainThread = std::this_thread::get_id();
    bool offThread = false;
    lua::ServerOptions options;
    // A small batch spreads the work over several frames, so the state part way through can be
    // observed.
    options.entriesPerFrame = 5;
    server.Start([&](int p) { percents.push_back(p); offThread |= std::this_thread::get_id() != mainThread; },
                 [&] {
                     ++completions;
                     // Completion must come after the report of 100, not before it.
                     EXPECT_EQ(percents.back(), 100);
                 },
                 options);
    // Zero is reported inside Start itself, before a frame has run.
    EXPECT_EQ(percents, std::vector<int>{0});
    EXPECT_FALSE(server.ready());
    int frames = 0;
    // The cap ends the loop if the server fails to become ready.
    while (!server.ready() && frames < 100) {
        Frames(1);
        ++frames;
    }
    EXPECT_TRUE(server.ready());
    EXPECT_GE(frames, 5);  // batches over several frames
    // Together with the loop below this demands 0 to 100 in order, without gaps or repeats.
    ASSERT_EQ(percents.size(), 101u);
    for (int i = 0; i <= 100; ++i) EXPECT_EQ(percents[i], i);
    // Further frames must not trigger the completion again.
    Frames(3);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(offThread);
    // Widget's default size 1 plus 39 makes 40.
    EXPECT_EQ(server.state().DoString("return Widget().size + Extra39.n").As<int>(), 40);
}

TEST_F(ServerTest, ModulesAreFoundBySlashNamesInTheContentResources) {
    lua::Server server(ManyClasses(0));
    server.Start({}, {});
    Frames(20);
    ASSERT_TRUE(server.ready());
    lua::State& s = server.state();
    auto start = s.DoModule("Lua/start").As<lua::Table>();
    EXPECT_EQ(start.Get<std::string>("name"), "start");
    EXPECT_EQ(start.Get<lua::Table>("helper").Get<int>("answer"), 42);
    EXPECT_EQ(s.Require("Lua/Util/helper").As<lua::Table>().Get<int>("answer"), 42);

    // Returns the error text, or a marker that lacks the expected phrases, so a module that loads
    // against expectation fails the check.
    auto message = [&](const std::string& name) {
        try {
            s.Require(name);
        } catch (const lua::Error& e) {
            return e.message();
        }
        return std::string("(loaded)");
    };
    EXPECT_NE(message("Lua/missing").find("module 'Lua/missing' not found"), std::string::npos);
    // A file that exists but does not parse is told apart from one that cannot be found.
    EXPECT_NE(message("Lua/broken").find("error loading module 'Lua/broken'"), std::string::npos);
    // Names that would leave the resources folder find nothing.
    for (const char* name : {"../secret", "Lua/../../secret", "/etc/passwd", "Lua\\start", "Lua//start", ""})
        EXPECT_NE(message(name).find("not found"), std::string::npos) << name;
    // Only the module source is searched, never the working directory's files.
    EXPECT_EQ(s.DoString("return #package.searchers").As<int>(), 2);
}

TEST_F(ServerTest, SeparateStatesShareNothingAndExtensionsAreAnOption) {
    lua::Server plain(ManyClasses(0));
    plain.Start({}, {});
    lua::Server withExtensions(ManyClasses(0));
    lua::ServerOptions options;
    options.openExtensions = true;
    withExtensions.Start({}, {}, options);
    // These frames advance both servers' start-ups together.
    Frames(20);
    // The extensions belong to the server that asked for them; the other state has no json table.
    EXPECT_TRUE(plain.state().DoString("return json == nil").As<bool>());
    auto& s = withExtensions.state();
    // Objects keep Lua's iteration order, so one key here.
    EXPECT_EQ(s.DoString("return json.encode({b = {true, 'x', 1.5, json.null}})").As<std::string>(),
              R"({"b":[true,"x",1.5,null]})");
    EXPECT_EQ(s.DoString("return json.decode('{\"list\":[1,2,3]}').list[3]").As<int>(), 3);
    EXPECT_THROW(s.DoString("return json.decode('{oops')"), lua::Error);
    // Beyond Lua's integers a number decodes as a float (cast, it came back negative).
    EXPECT_TRUE(s.DoString("local v = json.decode('[18446744073709551615]')[1]; "
                           "return math.type(v) == 'float' and v == 2^64")
                    .As<bool>());
    // A table that contains itself has no finite encoding, so it must raise an error instead of
    // recursing on.
    EXPECT_THROW(s.DoString("local t = {}; t.self = t; return json.encode(t)"), lua::Error);

    // A further state from the same server has the same classes, extensions and modules, but its
    // own globals.
    auto panel = withExtensions.NewState("NpcPanel");
    EXPECT_EQ(panel->name(), "NpcPanel");
    s.DoString("shared = 1");
    EXPECT_TRUE(panel->DoString("return shared == nil and Widget ~= nil and json ~= nil").As<bool>());
    EXPECT_EQ(panel->DoModule("Lua/Util/helper").As<lua::Table>().Get<int>("answer"), 42);
}

TEST_F(ServerTest, AFaultyRegistrationIsLoggedAndTheRestStillRegisters) {
    auto r = std::make_shared<lua::Registry>();
    r->Static("Before").StaticProperty("ok", [] { return true; });
    r->Globals().Function("Clash", [] { return 1; });  // a function, so no table can nest in it
    // Needs `Clash` to be a table and so fails, between two entries that must still register.
    r->Static("Clash.Inner");
    r->Static("After").StaticProperty("ok", [] { return true; });
    std::vector<std::string> errors;
    engine::Log::AddMainThreadHook([&](const std::string& c, const std::string&, engine::LogType t) {
        if (t == engine::LogType::Error) errors.push_back(c);
    });
    lua::Server server(r);
    bool done = false;
    server.Start({}, [&] { done = true; });
    Frames(5);
    // A failed entry does not keep the start-up from completing.
    EXPECT_TRUE(done);
    EXPECT_TRUE(server.state().DoString("return Before.ok and After.ok").As<bool>());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'Clash' is already something else"), std::string::npos) << errors[0];
}

TEST_F(ServerTest, DestroyingTheServerDuringStartUpStopsIt) {
    // The extra entries keep the start-up unfinished after the single frame below.
    auto server = std::make_unique<lua::Server>(ManyClasses(30));
    int completions = 0;
    server->Start({}, [&] { ++completions; });
    Frames(1);
    server.reset();
    // Had the start-up survived its server, these frames would let it reach the completion
    // callback.
    Frames(20);
    EXPECT_EQ(completions, 0);
}

}  // namespace
