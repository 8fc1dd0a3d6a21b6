// The `vantage` binary end to end: options, exit status and the frame loop on content folders.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "support/Loopback.h"
#include "support/NginxServer.h"
#include "support/Poll.h"
#include "support/RunCommand.h"

namespace {

using Result = vtest::CommandResult;

Result RunVantage(const std::string& args) { return vtest::RunCommand(std::string(VANTAGE_BINARY) + " " + args); }

// Gives each test its own temporary folder, removed afterwards with all the run wrote into it. Two
// runs in one test share the data folder below it unless the test deletes that folder in between.
class Player : public ::testing::Test {
protected:
    void SetUp() override { dir = vtest::MakeTempDir("vantage-player"); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The same path on each call, so a second run in a test picks up what the first one saved.
    // There is no trailing space; callers add their own before the next option.
    std::string Data() const { return "--data " + (dir / "data").string(); }
    std::filesystem::path dir;
};

// A file that is missing or cannot be opened reads as an empty string, with no error. The loops
// that wait for a log line depend on this, since they start reading before the player has created
// its log.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Where each text first appears in `text`, in order; fails naming the first one missing or out
// of order.
::testing::AssertionResult InOrder(const std::string& text, const std::vector<std::string>& parts) {
    // The offset just past the last match. Each search starts here, so a part that occurs only
    // before the previous one counts as missing.
    size_t at = 0;
    for (const auto& part : parts) {
        size_t found = text.find(part, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "'" << part << "' missing after offset " << at << " in:\n" << text;
        // Moving past the whole match, not just its start, means a text listed twice must really
        // occur twice.
        at = found + part.size();
    }
    return ::testing::AssertionSuccess();
}

// The built-in content, with nothing to reach: the whole launch to the home view, its events and
// log lines in order.
TEST_F(Player, TheBuiltInLauncherLaunchesToTheHomeView) {
    // The log and the event stream are separate files, checked separately: the order is proven
    // within each one, not between them.
    auto log = dir / "run.log", events = dir / "events.jsonl";
    Result r = RunVantage("run " + Data() + " --frames 240 --asset-url http://127.0.0.1:1 --log " + log.string() +
                          " --events " + events.string());
    EXPECT_EQ(r.status, 0) << r.output;
    std::string sent = ReadAll(events);
    EXPECT_TRUE(InOrder(sent, {
        R"("name":"zav_panel_open","params":{"viewName":"LaunchPanel"})",
        R"("name":"zav_LaunchOperate_PreloadBattleRes","params":{"operateState":"start"})",
        R"("name":"zav_LaunchOperate_PreloadBattleRes","params":{"operateState":"end"})",
        R"("name":"zav_LaunchOperate_Init-Tarn-Framework","params":{"operateState":"start"})",
        R"("name":"zav_LaunchOperate_Init-Tarn-Framework","params":{"operateState":"end"})",
        R"("name":"zav_LaunchOperate_Init-Lua","params":{"operateState":"start"})",
        R"("name":"zav_scene_change")",
        R"("name":"zav_panel_close","params":{"viewName":"LaunchPanel"})",
    }));
    // Init-Lua sends its start event but must send no end event in this launch, so the whole file
    // is searched for one, not only the part after the start.
    EXPECT_EQ(sent.find(R"("name":"zav_LaunchOperate_Init-Lua","params":{"operateState":"end"})"), std::string::npos);
    EXPECT_EQ(sent.find("zav_error"), std::string::npos) << sent;
    std::string text = ReadAll(log);
    // The last two parts place the teardown after the loop: the frame count is logged first, and
    // only then does the start module report that it was destroyed.
    EXPECT_TRUE(InOrder(text, {"AssetService, update completed: nothing to download", "Lua start: launch 1 (scripts packaged)",
                               ">>> UIManager >> OpenView > path:UI/Panels/HomePanel", "HomePanel: open",
                               "vantage: ran 240 frames", "Lua start: destroyed"}));
    EXPECT_TRUE(InOrder(r.output, {"scenes        GameLauncher -> Home", "views         UI/Panels/HomePanel",
                                   "launch        reached Home; update check: nothing to download (server not reached",
                                   "exit status   0"}));
}

// The game played through its views by the autoplay module: mission selection, a level, back
// home, the armory; the run ends by itself.
TEST_F(Player, AutoplayPlaysThroughTheViewsAndEndsTheRun) {
    auto log = dir / "run.log";
    // 5000 frames is only an upper limit that keeps a stuck run from going on for ever. The check
    // on "ran 5000 frames" below makes sure the run stopped before reaching it.
    Result r = RunVantage("run " + Data() + " --frames 5000 --asset-url http://127.0.0.1:1 --autoplay --log " + log.string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(InOrder(ReadAll(log), {"Autoplay: tap HomePanel/PlayButton", "MissionSelectionPanel: level Level1 selected",
                                       "FpsScene: level Level1 started", "FpsScene: level Level1 over",
                                       "Autoplay: tap HomePanel/ArmoryButton", "DemoArmoryPanel: open, 1 guns owned",
                                       "DemoArmoryPanel: gun 1001 shown", "DemoArmoryPanel: part 1 selected at level 1",
                                       "DemoArmoryPanel: part 6 selected at level 1",
                                       "DemoArmoryPanel: upgraded part 6 of gun 1001 to level 2", "Autoplay: done"}));
    EXPECT_TRUE(InOrder(r.output, {"scenes        GameLauncher -> Home -> FpsScene -> Home", "errors        0"}));
    EXPECT_EQ(r.output.find("ran 5000 frames"), std::string::npos) << "the autoplay ends the run itself";
    // The upgrade was stored: the next run on the same data folder starts from it.
    Result again = RunVantage("run " + Data() + " --frames 5000 --asset-url http://127.0.0.1:1 --autoplay --log " + log.string());
    EXPECT_EQ(again.status, 0) << again.output;
    // The second run writes to the same log path, and a run empties its log at the start, so these
    // lines can only come from the second run. Part 6 went from level 1 to 2 in the first run;
    // this one must start at 2 and reach 3.
    EXPECT_TRUE(InOrder(ReadAll(log), {">>> Config Load Use Time:", "DemoArmoryPanel: part 6 selected at level 2",
                                       "DemoArmoryPanel: upgraded part 6 of gun 1001 to level 3"}));
}

// A copy of the built-in content whose files the test may change.
std::filesystem::path CopyContent(const std::filesystem::path& to) {
    // Creates `to` when it does not exist. Without an overwrite option, copying onto files already
    // there throws, so each copy in a test needs a folder name of its own.
    std::filesystem::copy(VANTAGE_CONTENT_DIR, to, std::filesystem::copy_options::recursive);
    return to;
}

// Steps added by an extension module run after the step they name; a step that does not come
// true in time ends the run with status 1, naming it.
TEST_F(Player, AutoplayExtensionsAddStepsAndAStepThatNeverHappensFailsTheRun) {
    auto content = CopyContent(dir / "content");
    auto autoplay = content / "resources" / "Lua" / "Autoplay.lua";
    std::string text = ReadAll(autoplay);
    const std::string none = "Autoplay.EXTENSIONS = {}";
    // The edit below needs this exact line in the script. If the line is ever reworded the test
    // stops here with a clear failure, instead of std::string::replace throwing on npos.
    ASSERT_NE(text.find(none), std::string::npos);
    text.replace(text.find(none), none.size(), R"(Autoplay.EXTENSIONS = { "Lua/Autoplay/Extra" })");
    // The temporary stream is closed at the end of the statement, so the script is completely on
    // disk before the player starts. The other one-line writes in these tests work the same way.
    std::ofstream(autoplay) << text;
    std::filesystem::create_directories(content / "resources" / "Lua" / "Autoplay");
    // The module name "Lua/Autoplay/Extra" is this file's path below resources without ".lua". Its
    // first step succeeds at once; the second has a `done` that is never true and gives up after
    // 0.5 s, which is what must fail the run.
    std::ofstream(content / "resources" / "Lua" / "Autoplay" / "Extra.lua") << R"(
return {
    after = "level started",
    steps = {
        { name = "extra", act = function() print("Autoplay: the extra step acts") return true end,
          done = function() return true end },
        { name = "something that never happens", done = function() return false end, timeout = 0.5 },
    },
})";
    auto log = dir / "run.log";
    Result r = RunVantage("run " + Data() + " --content " + content.string() +
                          " --frames 5000 --asset-url http://127.0.0.1:1 --autoplay --log " + log.string());
    EXPECT_EQ(r.status, 1) << r.output;
    // "level started" is step 3, so the two added steps must be numbered 4 and 5. That shows they
    // were inserted right after the step named in `after`, not appended at the end of the list.
    EXPECT_TRUE(InOrder(ReadAll(log), {"Autoplay: step 3: level started", "Autoplay: step 4: extra",
                                       "Autoplay: the extra step acts", "Autoplay: step 5: something that never happens",
                                       "(something that never happens) did not happen within 0.5 s"}));
}

// How the exit status says the run went.
TEST_F(Player, TheExitStatusSaysHowTheRunWent) {
    auto content = CopyContent(dir / "content");
    auto brokenStart = CopyContent(dir / "broken-start");
    // A script that loads without error but returns a number, so the failure tested is the check
    // for a table, not a syntax error.
    std::ofstream(brokenStart / "resources" / "Lua" / "start.lua") << "return 42\n";
    auto failingUpdate = CopyContent(dir / "failing-update");
    {
        // Inserts an error at the top of the update function, leaving the rest of the script as it
        // was. If the function header is not found, replace throws std::out_of_range and the test
        // fails there.
        std::string start = ReadAll(failingUpdate / "resources" / "Lua" / "start.lua");
        start.replace(start.find("function M:update()"), std::string("function M:update()").size(),
                      "function M:update()\n    error('update refused')");
        std::ofstream(failingUpdate / "resources" / "Lua" / "start.lua") << start;
    }
    auto endless = CopyContent(dir / "endless");
    {
        // The loop sits in init, so control never comes back to the player by itself. The case
        // using this copy lowers lua-budget to 0.2 to have the script stopped soon.
        std::string start = ReadAll(endless / "resources" / "Lua" / "start.lua");
        start.replace(start.find("function M:init()"), std::string("function M:init()").size(),
                      "function M:init()\n    while true do end");
        std::ofstream(endless / "resources" / "Lua" / "start.lua") << start;
    }
    // Starts with a space because it is appended directly to a content path.
    const std::string offline = " --asset-url http://127.0.0.1:1 --frames 240";
    struct Case {
        std::string name, args;
        int status;
        std::string message;
    };
    // Three outcomes are told apart: 0 for a run that got through, even with a script error; 1 for
    // a launch that failed or a script error under --strict; 2 for settings or paths the player
    // refuses. The same failing script is run with and without --strict, so only the option can
    // make the difference.
    const std::vector<Case> cases = {
        {"a normal end", "--content " + content.string() + offline, 0, "launch        reached Home"},
        {"a launch that never reaches Home", "--content " + brokenStart.string() + offline, 1,
         "launch        failed at Init-Lua: LuaService.InitLua: the start module \"Lua/start\" did not return a table"},
        {"a script error goes on", "--content " + failingUpdate.string() + offline, 0, "errors        1 (1 from scripts)"},
        {"a script error under --strict", "--content " + failingUpdate.string() + offline + " --strict", 1,
         "update refused"},
        {"a script that never returns is stopped", "--content " + endless.string() + offline + " --set lua-budget=0.2", 1,
         "launch        failed at Init-Lua"},
        {"an unknown setting", "--set colour=red", 2, "unknown setting 'colour' (known settings: asset-public-key"},
        {"an unwritable log", "--log /proc/no/such.log", 2, "cannot write the --log file '/proc/no/such.log'"},
        {"an unusable data folder", "--data /proc/no-data", 2, "cannot use the data folder '/proc/no-data'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Adds the test's own data folder unless the case brings one. All the cases that do not
        // bring one share that folder, so they run one after another on the same saved state.
        Result r = RunVantage("run " + (c.args.find("--data") == std::string::npos ? Data() + " " : "") + c.args);
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

TEST_F(Player, OutputFilesAreEmptiedAtStart) {
    auto log = dir / "run.log", events = dir / "events.jsonl", native = dir / "native.jsonl";
    // Puts old text into all three files first; otherwise an empty file at the end would not show
    // that the run had emptied it.
    for (const auto& f : {log, events, native}) std::ofstream(f) << "an old run\n";
    auto content = CopyContent(dir / "content");
    // A scene without objects, run for two frames, gives no scripts a chance to send events or
    // native calls. Those two files must therefore end up empty, while the log is checked only for
    // the old text because the run writes its own lines there.
    std::ofstream(content / "scenes" / "Quiet.json") << R"({"objects": []})";
    Result r = RunVantage("run " + Data() + " --content " + content.string() + " --scene Quiet --frames 2 --events " +
                          events.string() + " --native-log " + native.string() + " --log " + log.string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(ReadAll(events), "");
    EXPECT_EQ(ReadAll(native), "");
    EXPECT_EQ(ReadAll(log).find("an old run"), std::string::npos);
}

// SIGINT and SIGTERM run the quit path (the scripts save, the log is complete) and exit 128 + N.
TEST_F(Player, ASignalEndsTheRunThroughItsQuitPath) {
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        auto log = dir / "run.log";
        std::filesystem::remove(log);
        std::filesystem::remove_all(dir / "data");
        pid_t child = fork();
        if (child == 0) {
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            std::string data = (dir / "data").string(), logText = log.string();
            execl(VANTAGE_BINARY, VANTAGE_BINARY, "run", "--data", data.c_str(), "--asset-url", "http://127.0.0.1:1",
                  "--log", logText.c_str(), nullptr);
            _exit(127);
        }
        // Paced in real time: wait until the home view is up, then signal.
        EXPECT_TRUE(vtest::PollUntil([&log] { return ReadAll(log).find("HomePanel: open") != std::string::npos; }, child));
        kill(child, sig);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
        EXPECT_TRUE(InOrder(ReadAll(log), {"HomePanel: open", "vantage: ran", "Lua start: destroyed"}));
        EXPECT_TRUE(std::filesystem::exists(dir / "data" / "corvel.es3")) << "the scripts saved at quit";
    }
}

TEST_F(Player, VersionNamesTheBuildSettings) {
    Result r = RunVantage("--version");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(InOrder(r.output, {"vantage 0.0.3", "asset server  http", "platform      LinuxPlayer"})) << r.output;
}

TEST_F(Player, SecondsLimitFollowsTheFixedClock) {
    // One second at 0.1 s a frame must be exactly 10 frames. In double arithmetic, ten additions
    // of 0.1 come to slightly less than 1, so a plain running sum compared with the limit would
    // let an eleventh frame through.
    Result r = RunVantage("run " + Data() + " --seconds 1 --fixed-dt 0.1");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("vantage: ran 10 frames"), std::string::npos) << r.output;
}

TEST_F(Player, BadInvocationsFailWithAClearMessage) {
    std::filesystem::create_directories(dir / "content" / "scenes");
    // A scene that is valid JSON but names a component type that does not exist. It carries the
    // name of the launcher scene, so the case that passes this folder needs no --scene option.
    std::ofstream(dir / "content" / "scenes" / "GameLauncher.json") << R"({"objects": [{"name": "X", "components": [{"type": "Missing"}]}]})";
    // Opening "plain/x.svg" fails because a parent in the path is a file. Unlike a folder without
    // write permission, this also fails when the tests run as root.
    std::ofstream(dir / "plain") << "a file where a folder would have to be\n";
    struct Case {
        std::string args;
        int status;
        std::string message;
    };
    // Status 2 stands for a command line that is refused, 1 for a run whose scene cannot be found
    // or built. The snapshot cases cover each half of FRAME:FILE: frame 0, a word that is no
    // number, an empty file name and a file that cannot be written.
    const Case cases[] = {
        {"run --frames x", 2, "--frames needs a whole number"},
        {"run " + Data() + " --frames 1 --snapshot 0:x.svg", 2, "--snapshot needs FRAME:FILE with a frame number from 1"},
        {"run " + Data() + " --frames 1 --snapshot later:x.svg", 2, "--snapshot needs FRAME:FILE"},
        {"run " + Data() + " --frames 1 --snapshot 5:", 2, "--snapshot needs a file name"},
        {"run " + Data() + " --frames 1 --snapshot end:" + (dir / "plain" / "x.svg").string(), 2,
         "cannot write the --snapshot file"},
        {"run --bogus", 2, "unknown option --bogus"},
        {"run --content " + (dir / "no-content").string(), 2,
         "content folder '" + (dir / "no-content").string() + "' does not exist"},
        {"run " + Data() + " --scene Nowhere --frames 1", 1, "scene 'Nowhere' does not exist"},
        {"run " + Data() + " --content " + (dir / "content").string(), 1, "unknown component type 'Missing'"},
        {"frobnicate", 2, "unknown command 'frobnicate'"},
    };
    for (const auto& c : cases) {
        Result r = RunVantage(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
}

// The built-in scripts and resources packed into a signed set as scripts/play.sh does: numbered
// past the build's packaged lists, with a development key and archive password.
class ServedPlayer : public Player {
protected:
    void SetUp() override {
        Player::SetUp();
        setenv("VANTAGE_ZIPPWD", "player-test", 1);
        keys = (dir / "dev").string();
        ASSERT_EQ(RunVantage("keygen --out " + keys).status, 0);
        Result packed = RunVantage("pack --input " + std::string(VANTAGE_CONTENT_DIR) + "/resources --output " +
                                   (dir / "server").string() + " --key " + keys + ".key --packaged " +
                                   std::string(VANTAGE_CONTENT_DIR) + "/addressables/FPS/Res/HotFix");
        ASSERT_EQ(packed.status, 0) << packed.output;
    }
    void TearDown() override {
        StopServe();
        unsetenv("VANTAGE_ZIPPWD");
        Player::TearDown();
    }
    // `vantage serve` of the packed set on `port` (a free one when 0), with extra arguments
    // (faults).
    int StartServe(int port = 0, const std::vector<std::string>& extra = {}) {
        if (port == 0) port = vtest::FreeLoopbackPort();
        std::vector<std::string> args = {VANTAGE_BINARY, "serve", "--root", (dir / "server").string(), "--port",
                                         std::to_string(port)};
        args.insert(args.end(), extra.begin(), extra.end());
        serve_ = fork();
        if (serve_ == 0) {
            freopen("/dev/null", "w", stdout);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(VANTAGE_BINARY, argv.data());
            _exit(127);
        }
        EXPECT_TRUE(vtest::PollUntil([port] { return vtest::Accepts(port); }, serve_)) << "vantage serve on port " << port;
        return port;
    }
    void StopServe() {
        if (serve_ <= 0) return;
        kill(serve_, SIGTERM);
        waitpid(serve_, nullptr, 0);
        serve_ = 0;
    }
    std::string ServerArgs(int port) const {
        return " --asset-url http://127.0.0.1:" + std::to_string(port) + " --set asset-public-key=" + keys + ".pub";
    }
    std::string keys;
    pid_t serve_ = 0;
};

// The main job as the README runs it: the launcher bringing its patch layer up to date from
// the served set.
TEST_F(ServedPlayer, TheLauncherUpdatesItsPatchLayerFromTheServedAssetSet) {
    int port = StartServe();

    auto log = dir / "run.log", events = dir / "events.jsonl";
    Result r = RunVantage("run " + Data() + " --realtime --frames 300 --log " + log.string() + ServerArgs(port) +
                          " --events " + events.string());
    // Stopped before the checks, since everything they read is already in files or in `r`.
    StopServe();

    EXPECT_EQ(r.status, 0) << r.output;
    std::string text = ReadAll(log);
    EXPECT_NE(text.find("vantage: hot update completed: "), std::string::npos) << text;
    EXPECT_NE(r.output.find("launch        reached Home; update check: "), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data" / "patch" / "assets" / "Lua")) << text;
    EXPECT_NE(ReadAll(dir / "data" / "patch" / "asset-version.json").find("assets/Lua.zip"), std::string::npos);
    std::string sent = ReadAll(events);
    // The space before the closing quote is part of the event's name; without it the search would
    // not match.
    EXPECT_NE(sent.find(R"("name":"zav_LaunchOperate_CheckRemoteVersion-Invoke ")"), std::string::npos) << sent;
    EXPECT_NE(sent.find(R"("name":"zav_LaunchOperate_Decompress")"), std::string::npos) << sent;
}

// An archive transfer that breaks off mid-way, three times in one launch: the launch gives up
// with the bytes that arrived (and the server's validator) in the temporary folder, none in the
// patch folder; the next launch asks only for the rest, verifies the whole and installs it.
TEST_F(ServedPlayer, AnArchiveBrokenOffInOneLaunchIsResumedByTheNext) {
    const int port = vtest::FreeLoopbackPort();
    StartServe(port, {"--drop", "/0.0.3/assets/Lua.zip:3"});
    auto log = dir / "run.log";
    Result first = RunVantage("run " + Data() + " --frames 300 --log " + log.string() + ServerArgs(port));
    StopServe();
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_NE(ReadAll(log).find("Vesk ====> 配置更新失败"), std::string::npos) << ReadAll(log);
    std::vector<std::string> kept;
    for (auto& e : std::filesystem::directory_iterator(dir / "data" / "Temp")) kept.push_back(e.path().filename().string());
    ASSERT_EQ(kept.size(), 2u) << "the part file and its validator";
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "patch" / "assets" / "Lua"));

    StartServe(port);
    Result second = RunVantage("run " + Data() + " --frames 300 --log " + log.string() + ServerArgs(port));
    StopServe();
    EXPECT_EQ(second.status, 0) << second.output;
    std::string text = ReadAll(log);
    EXPECT_TRUE(InOrder(text, {"HttpUtil => Get Zip resumes at ", "HttpUtil => Get Zip Request success",
                               "Lua start: running the patched scripts", "vantage: hot update completed: "}));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data" / "patch" / "assets" / "Lua"));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "data" / "Temp"));
}

// Scripts served as a hot update are the ones that run: the packaged start module takes the
// patched set when the update has installed it, and says so.
class ServedScripts : public ServedPlayer {
protected:
    // Calls Player::SetUp, not ServedPlayer's, because the set to pack here is a changed copy of
    // the resources. The password and key steps are therefore repeated, while the inherited
    // TearDown undoes them as usual.
    void SetUp() override {
        Player::SetUp();
        setenv("VANTAGE_ZIPPWD", "player-test", 1);
        keys = (dir / "dev").string();
        ASSERT_EQ(RunVantage("keygen --out " + keys).status, 0);
        // The served set: the built-in resources with a start module that greets differently.
        std::filesystem::copy(std::string(VANTAGE_CONTENT_DIR) + "/resources", dir / "served",
                              std::filesystem::copy_options::recursive);
        auto start = dir / "served" / "Lua" / "start.lua";
        std::string text = ReadAll(start);
        const std::string greeting = R"(print("Lua start: launch " .. self.data.launches)";
        ASSERT_NE(text.find(greeting), std::string::npos);
        // Only the greeting changes, so the log tells which start module ran: "Lua start: launch
        // 1" from the packaged one, "Lua start: the served scripts, launch 1" from the served one.
        text.replace(text.find(greeting), greeting.size(), R"(print("Lua start: the served scripts, launch " .. self.data.launches)");
        std::ofstream(start) << text;
        Result packed = RunVantage("pack --input " + (dir / "served").string() + " --output " + (dir / "server").string() +
                                   " --key " + keys + ".key --packaged " + std::string(VANTAGE_CONTENT_DIR) +
                                   "/addressables/FPS/Res/HotFix");
        ASSERT_EQ(packed.status, 0) << packed.output;
    }
    // A run without a server: the scripts installed so far.
    std::string OfflineLog() {
        // Uses the same data folder as the test's other runs, so it starts from whatever they
        // installed and counts as one more launch. Its separate log file leaves run.log untouched.
        auto log = dir / "offline.log";
        Result r = RunVantage("run " + Data() + " --frames 200 --asset-url http://127.0.0.1:1 --log " + log.string());
        EXPECT_EQ(r.status, 0) << r.output;
        return ReadAll(log);
    }
};

TEST_F(ServedScripts, AServedStartModuleRunsAndStaysForTheNextLaunch) {
    int port = StartServe();
    auto log = dir / "run.log";
    Result r = RunVantage("run " + Data() + " --frames 300 --log " + log.string() + ServerArgs(port));
    StopServe();
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(InOrder(ReadAll(log), {"AssetService, update completed", "Lua start: running the patched scripts",
                                       "Lua start: the served scripts, launch 1", "HomePanel: open"}));
    // With the server gone, the served greeting can only come from the installed set. The count of
    // 2 shows that the saved data carried over as well.
    EXPECT_TRUE(InOrder(OfflineLog(), {"Lua start: the served scripts, launch 2"}));
}

// However the update is cut short, the next launch runs one set as a whole: the served start
// module with the served views, or the packaged ones.
TEST_F(ServedScripts, APlayerKilledDuringTheUpdateRunsOneSetOfScriptsNextTime) {
    int port = StartServe();
    // Different delays aim at different moments of the launch. Where the kill really lands depends
    // on the machine, so the checks must hold before, during and after the update.
    for (int delayMs : {5, 20, 60}) {
        SCOPED_TRACE(delayMs);
        // Each delay starts without a patch layer; otherwise a set installed in an earlier round
        // could hide a half-finished one.
        std::filesystem::remove_all(dir / "data");
        pid_t child = fork();
        if (child == 0) {
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            std::string data = (dir / "data").string(), url = "http://127.0.0.1:" + std::to_string(port),
                        key = "asset-public-key=" + keys + ".pub";
            execl(VANTAGE_BINARY, VANTAGE_BINARY, "run", "--data", data.c_str(), "--frames", "300", "--asset-url",
                  url.c_str(), "--set", key.c_str(), nullptr);
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        // SIGKILL cannot be caught, so the player gets no chance to finish or tidy up what it was
        // writing.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        std::string text = OfflineLog();
        bool patched = text.find("Lua start: running the patched scripts") != std::string::npos;
        bool served = text.find("Lua start: the served scripts") != std::string::npos;
        // Both false means the packaged set ran, both true the served one, and either is accepted.
        // One without the other would mean that the choice of set and the start module that ran do
        // not agree.
        EXPECT_EQ(patched, served) << text;
        EXPECT_NE(text.find("HomePanel: open"), std::string::npos) << text;
    }
    StopServe();
}

// No server: the launch goes on with the installed set, and the log and the run's summary say
// the check failed rather than reading like an up-to-date set.
TEST_F(Player, AnUnreachableServerIsReportedAsAFailedCheck) {
    auto log = dir / "run.log";
    // A port that was just found free has no listener, so the connection fails and the version
    // check ends without an answer.
    Result r = RunVantage("run " + Data() + " --frames 60 --log " + log.string() + " --asset-url http://127.0.0.1:" +
                          std::to_string(vtest::FreeLoopbackPort()));
    EXPECT_EQ(r.status, 0) << r.output;
    std::string text = ReadAll(log);
    EXPECT_NE(text.find(">>> CheckUpdate >> No Version Info."), std::string::npos) << text;
    EXPECT_NE(text.find(", running the installed set"), std::string::npos) << text;
    EXPECT_NE(text.find("vantage: hot update completed: nothing to download; update check failed: "), std::string::npos)
        << text;
}

// The first line where two texts differ, with its number; empty when they are the same.
std::string FirstDifference(const std::string& a, const std::string& b) {
    if (a == b) return "";
    std::istringstream x(a), y(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        // Both lines are read in every round, even when one text has already ended, which keeps
        // the two streams at the same line number.
        bool ga = static_cast<bool>(std::getline(x, la)), gb = static_cast<bool>(std::getline(y, lb));
        // No line differed, yet the texts are unequal, as with "a" and "a" followed by a newline:
        // getline drops the newline, so only the final line ending can be different.
        if (!ga && !gb) return "they differ in line endings";
        if (la != lb || ga != gb) return "line " + std::to_string(n) + ": '" + la + "' against '" + lb + "'";
    }
}

// A level played by the autoplay with the fixed step and a seed repeats byte for byte: two runs
// from an empty data folder at the same path write the same log, events and native calls. The
// level is played through: the NPCs made, the target aimed at through the camera and shot, the
// bullet followed, the level won, its shots, hits and kills in the summary.
TEST_F(Player, AnAutoplayedLevelRepeatsByteForByte) {
    std::vector<std::string> first;
    for (int i = 0; i < 2; ++i) {
        auto log = dir / "run.log", events = dir / "events.jsonl", native = dir / "native.jsonl";
        for (const auto& p : {dir / "data", log, events, native}) std::filesystem::remove_all(p);
        Result r = RunVantage("run " + Data() + " --frames 5000 --seed 7 --asset-url http://127.0.0.1:1 --autoplay --log " +
                              log.string() + " --events " + events.string() + " --native-log " + native.string());
        ASSERT_EQ(r.status, 0) << r.output;
        std::vector<std::string> files = {ReadAll(log), ReadAll(events), ReadAll(native)};
        EXPECT_TRUE(InOrder(files[0], {"FpsScene: level Level1: 3 NPCs, 1 items, 0 lanes", "FpsScene: level Level1 started",
                                       "Autoplay: aim at NPC 1 (head)", "FpsScene: shot 1 hits NPC 1 in the head",
                                       "FpsScene: bullet flight ended", "FpsScene: NPC 1 falls, shot in the head",
                                       "FpsScene: level Level1 over after", ": won", "Autoplay: done"}));
        EXPECT_TRUE(InOrder(r.output, {"levels        Level1 won (1 shot, 1 hit, 1 kill)", "errors        0"}));
        if (i == 0) {
            first = files;
            continue;
        }
        for (size_t f = 0; f < files.size(); ++f) EXPECT_EQ(FirstDifference(files[f], first[f]), "") << "file " << f;
    }
}

// A level file that does not read, or names a template that does not exist, is reported with
// the level, the place and the key; the game goes back home and nothing crashes (the autoplay,
// strict, ends the run with status 1 for the error).
TEST_F(Player, ABadLevelIsReportedAndTheGameGoesHome) {
    struct Case {
        const char* name;
        std::string (*change)(std::string);
        const char* reported;
    } cases[] = {
        {"a template that does not exist",
         [](std::string t) {
             size_t second = t.find("Targets/SAMcharacter/npc_person", t.find("Targets/SAMcharacter/npc_person") + 1);
             return t.replace(second, std::string("Targets/SAMcharacter/npc_person").size(), "Targets/nobody");
         },
         "FpsScene: level Level1 cannot be played: level Level1: npcList[1].resPath: "},
        {"text that is not JSON", [](std::string t) { return t.substr(0, t.size() / 2); },
         "FpsScene: level Level1 cannot be played: ExtendFunction.ReadConfig: level Level1: not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir / "content");
        std::filesystem::remove_all(dir / "data");
        auto content = CopyContent(dir / "content");
        auto level = content / "resources" / "LevelConfigs" / "Level1.json";
        std::string text = c.change(ReadAll(level));
        std::ofstream(level, std::ios::trunc) << text;
        auto log = dir / "run.log";
        Result r = RunVantage("run " + Data() + " --content " + content.string() +
                              " --frames 5000 --asset-url http://127.0.0.1:1 --autoplay --log " + log.string());
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_TRUE(InOrder(ReadAll(log), {c.reported, "FpsScene: destroyed"}));
        EXPECT_TRUE(InOrder(r.output, {"scenes        GameLauncher -> Home -> FpsScene -> Home",
                                       "levels        Level1 failed: the level file does not load"}));
    }
}

// With the fixed step, runs against a served set repeat byte for byte: the log, the analytics
// events and the native SDK calls, the whole update included, whichever server answers and
// however fast. Three runs per server, each from an empty data folder at the same path.
TEST_F(ServedPlayer, FixedStepRunsRepeatByteForByte) {
    auto runThrice = [&](const std::string& server, int port) {
        SCOPED_TRACE(server);
        std::vector<std::string> first;
        for (int i = 0; i < 3; ++i) {
            auto log = dir / "run.log", events = dir / "events.jsonl", native = dir / "native.jsonl";
            auto early = dir / "frame50.svg", last = dir / "end.svg";
            for (const auto& p : {dir / "data", log, events, native, early, last}) std::filesystem::remove_all(p);
            Result r = RunVantage("run " + Data() + " --frames 200 --seed 7 --log " + log.string() + " --events " +
                                  events.string() + " --native-log " + native.string() + " --snapshot 50:" +
                                  early.string() + " --snapshot end:" + last.string() + ServerArgs(port));
            ASSERT_EQ(r.status, 0) << r.output;
            std::vector<std::string> files = {ReadAll(log), ReadAll(events), ReadAll(native), ReadAll(early),
                                              ReadAll(last)};
            ASSERT_NE(files[4].find("frame 200,"), std::string::npos) << files[4];
            ASSERT_NE(files[0].find("AssetService, update completed: 33 assets saved"), std::string::npos) << files[0];
            if (i == 0) {
                first = files;
                continue;
            }
            for (size_t f = 0; f < files.size(); ++f)
                EXPECT_EQ(FirstDifference(files[f], first[f]), "") << "run " << i << ", file " << f;
        }
    };
    runThrice("vantage serve", StartServe());
    StopServe();
    if (!vtest::NginxServer::Installed()) GTEST_SKIP() << "nginx is not installed";
    vtest::NginxServer nginx(dir / "server", dir / "nginx");
    ASSERT_TRUE(nginx.running()) << nginx.ErrorLog();
    runThrice("nginx", nginx.port());
}

// Pictures of the game at given frames and at the end: the world's objects and the UI with its
// texts; a frame the run never reaches leaves the file empty and says so in the log.
TEST_F(Player, SnapshotsPictureTheWorldAndTheUiAtTheGivenFrames) {
    auto log = dir / "run.log", first = dir / "f10.svg", last = dir / "end.svg", never = dir / "never.svg";
    Result r = RunVantage("run " + Data() + " --frames 40 --log " + log.string() + " --snapshot 10:" + first.string() +
                          " --snapshot end:" + last.string() + " --snapshot 500:" + never.string());
    ASSERT_EQ(r.status, 0) << r.output;
    std::string a = ReadAll(first), b = ReadAll(last), text = ReadAll(log);
    EXPECT_TRUE(a.starts_with("<?xml")) << a;
    // Ten frames at the default step of 1/60 s are 0.1667 s, printed as 0.167.
    EXPECT_NE(a.find("frame 10, game time 0.167 s, scenes: GameLauncher"), std::string::npos) << a;
    EXPECT_NE(b.find("frame 40,"), std::string::npos) << b;
    size_t map = a.find("<g id=\"map\">"), ui = a.find("<g id=\"ui\">");
    // Searched from the start of the map group, so finding it before the UI group begins places it
    // inside the map. If it is missing, npos is larger than `ui` and the check fails.
    size_t manager = a.find("GameManager", map);
    EXPECT_LT(manager, ui) << a;  // on the map
    size_t canvas = a.find("<title>LaunchCanvas</title>");
    // Needed before the comparison below: npos is larger than any offset, so a missing canvas
    // would pass as being after the UI group.
    EXPECT_NE(canvas, std::string::npos) << a;
    EXPECT_GT(canvas, ui) << a;  // a box of the UI
    for (const std::string& svg : {a, b}) {
        EXPECT_NE(svg.find("<g id=\"map\">"), std::string::npos);
        EXPECT_NE(svg.find("<g id=\"ui\">"), std::string::npos);
        EXPECT_TRUE(svg.ends_with("</svg>\n"));
    }
    EXPECT_EQ(ReadAll(never), "");
    EXPECT_NE(text.find("vantage: snapshot of frame 10 written to " + first.string()), std::string::npos) << text;
    EXPECT_NE(text.find("vantage: no snapshot of frame 500 (" + never.string() + "): the run ended after frame 40"),
              std::string::npos)
        << text;
}

TEST_F(Player, HelpListsOptions) {
    Result r = RunVantage("run --help");
    EXPECT_EQ(r.status, 0);
    // A sample of the options, not the full list; others used in these tests, such as --events and
    // --snapshot, are not checked here.
    for (const char* opt : {"--content", "--data", "--frames", "--seconds", "--fixed-dt", "--realtime", "--seed", "--log"})
        EXPECT_NE(r.output.find(opt), std::string::npos) << opt;
}

}  // namespace
