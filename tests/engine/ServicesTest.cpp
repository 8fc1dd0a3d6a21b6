// The log's hooks and sinks, stored settings, input, and the seeded generator.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include <stdexcept>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Tests the services reached through static calls: log, stored settings, input, random numbers,
// application and screen. Apart from the log, those calls act on the current engine, so the tests
// either nest a second Engine in a block, which is current until the block ends, or reset engine_
// and build another on the same Settings() to see what survives through the data folder. The log
// tests bring in worker threads and join them before they read plain results.
class Services : public vtest::EngineTest {};

TEST_F(Services, MainThreadHookSeesOnlyMainThreadMessagesThreadedHookSeesAll) {
    std::vector<std::string> main, threaded;
    std::mutex m;
    Log::AddMainThreadHook([&](const std::string& msg, const std::string&, LogType) { main.push_back(msg); });
    // This hook runs on whichever thread logs, so it locks its list; the main-thread hook above
    // needs no lock.
    Log::AddThreadedHook([&](const std::string& msg, const std::string&, LogType) {
        std::lock_guard lock(m);
        threaded.push_back(msg);
    });
    Log::Warning("from main");
    // Joining first means the worker is finished with the list before the test reads it.
    std::thread([] { Log::Error("from worker"); }).join();
    EXPECT_EQ(main, std::vector<std::string>{"from main"});
    EXPECT_EQ(threaded, (std::vector<std::string>{"from main", "from worker"}));
}

TEST_F(Services, FileSinkTakesLinesFromManyThreads) {
    auto file = dataDir / "log.txt";
    ASSERT_TRUE(Log::SetFile(file));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) Log::Info("t" + std::to_string(t) + " line " + std::to_string(i));
        });
    for (auto& th : threads) th.join();
    Log::SetFile("");
    std::ifstream in(file);
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        // A line torn by another thread would lose this prefix, or push the total away from 4
        // threads * 50 lines = 200.
        EXPECT_EQ(line.rfind("[Log] t", 0), 0u) << line;  // whole lines, never interleaved
        ++count;
    }
    EXPECT_EQ(count, 200);
}

// Once RemoveHook returns, the hook is never called again, however many threads are logging
// through it at that moment; a hook may also remove itself while it runs.
TEST_F(Services, ARemovedHookIsNeverCalledAgain) {
    std::atomic<bool> removed{false}, stop{false};
    std::atomic<int> lateCalls{0}, calls{0};
    // Counts a call as late if it is still running once removed is set, not only if it starts
    // after that.
    int id = Log::AddThreadedHook([&](const std::string&, const std::string&, LogType) {
        ++calls;
        if (removed) ++lateCalls;
    });
    std::vector<std::thread> loggers;
    for (int t = 0; t < 4; ++t)
        loggers.emplace_back([&] {
            while (!stop) Log::Info("busy");
        });
    while (calls < 100) std::this_thread::yield();
    // The flag goes up only after this returns, so RemoveHook has to wait for calls still running
    // on the logging threads; one left behind could see the flag and be counted.
    Log::RemoveHook(id);
    removed = true;
    for (int i = 0; i < 200; ++i) Log::Info("after");
    stop = true;
    for (auto& l : loggers) l.join();
    EXPECT_EQ(lateCalls, 0);

    int selfCalls = 0, selfId = 0;
    // selfId is captured by reference because the id is known only after the hook is added; by the
    // first message it holds the real value. Removing itself must not wait for the very call it is
    // made from, or the test would hang.
    selfId = Log::AddMainThreadHook([&](const std::string&, const std::string&, LogType) {
        ++selfCalls;
        Log::RemoveHook(selfId);
    });
    Log::Info("once");
    Log::Info("twice");
    EXPECT_EQ(selfCalls, 1);
}

// Engines come and go on the main thread while another thread asks whether one runs and posts
// to it; neither races the other (ThreadSanitizer checks) and a post finds no engine gone.
TEST_F(Services, OtherThreadsSeeEnginesComeAndGoSafely) {
    std::atomic<bool> stop{false};
    std::atomic<int> posted{0};
    std::thread asker([&] {
        while (!stop) {
            // The engine may go between the two calls, so HasCurrent promises nothing to the post
            // that follows; PostToCurrent has to look again for itself. How many posts get through
            // depends on timing, so posted is not checked.
            if (Engine::HasCurrent()) Engine::PostToCurrent([&posted] { ++posted; });
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 20; ++i) {
        engine_.reset();
        engine_ = std::make_unique<Engine>(Settings());
        Frames(1);
    }
    stop = true;
    asker.join();
    engine_.reset();
    // With no engine the post is refused with false and the function is not kept for a later one.
    EXPECT_FALSE(Engine::PostToCurrent([] {}));
    engine_ = std::make_unique<Engine>(Settings());
}

// The second engine uses the same data folder, so it can know these values only from what Save
// wrote there.
TEST_F(Services, StoredSettingsPersistAcrossEngines) {
    PlayerPrefs::SetString("zav_uuid", "abc");
    PlayerPrefs::SetInt("level", 3);
    PlayerPrefs::SetFloat("volume", 0.5f);
    PlayerPrefs::Save();
    engine_.reset();
    engine_ = std::make_unique<Engine>(Settings());
    EXPECT_EQ(PlayerPrefs::GetString("zav_uuid"), "abc");
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 3);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("zav_uuid", 7), 7);  // another type reads as missing
    PlayerPrefs::DeleteKey("level");
    EXPECT_FALSE(PlayerPrefs::HasKey("level"));
}

TEST_F(Services, CorruptSettingsFileStartsEmptyAndIsReplacedWhole) {
    // The running engine has already loaded its settings, so the damage is met only by the next
    // one. Ending the first engine must leave this text alone, as the test later finds it in the
    // .corrupt copy.
    std::ofstream(dataDir / "playerprefs.json") << "{ not json";
    engine_.reset();
    engine_ = std::make_unique<Engine>(Settings());
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
    PlayerPrefs::SetInt("x", 1);
    PlayerPrefs::Save();
    // A finished Save leaves no temporary file next to the real one.
    EXPECT_FALSE(std::filesystem::exists(dataDir / "playerprefs.json.tmp"));
    std::ifstream in(dataDir / "playerprefs.json");
    EXPECT_EQ(nlohmann::json::parse(in)["x"], 1);
    std::ifstream kept(dataDir / "playerprefs.json.corrupt");  // the damaged file is not lost
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "{ not json");
}

// Found by fuzzing: a text that is not UTF-8 ended the process when the settings were saved at
// quit, and numbers that do not fit were cast regardless.
TEST_F(Services, StoredSettingsRefuseTextJsonCannotHoldAndReadOnlyNumbersThatFit) {
    // The byte c3 opens a two-byte UTF-8 character and nothing follows it. Keys are checked like
    // values, and a refused call stores nothing. Further down the same text with its second byte
    // a9 is complete and accepted.
    EXPECT_THROW(PlayerPrefs::SetString("name", "caf\xc3"), std::invalid_argument);
    EXPECT_THROW(PlayerPrefs::SetInt("\xff", 1), std::invalid_argument);
    EXPECT_FALSE(PlayerPrefs::HasKey("name"));
    PlayerPrefs::SetString("name", "caf\xc3\xa9");
    PlayerPrefs::Save();
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Load reads it.
    std::ofstream(dataDir / "playerprefs.json") << R"({"big": 1e300, "huge": 4294967296, "half": 0.5, "name": 3})";
    PlayerPrefs::Load();
    // 1e300 is beyond both int and float, 4294967296 is 2^32 and beyond a 32-bit int, and 0.5 is
    // no whole number. Each reads as missing and gives the caller's default, not a cut-off value.
    EXPECT_EQ(PlayerPrefs::GetInt("big", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("big", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("huge", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("half", -1), -1);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("half"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("name", "none"), "none");
}

// GetKeyDown and GetKeyUp report the change and GetKey the state: in the second frame the key is
// still held but no longer newly pressed.
TEST_F(Services, KeyDownLastsOneFrame) {
    Input::SetKey(KeyCode::Escape, true);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Input::SetKey(KeyCode::Escape, false);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
}

TEST_F(Services, SeededGeneratorRepeatsAndRespectsRanges) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 10));
    Random::InitState(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 10), first[static_cast<size_t>(i)]);
    for (int i = 0; i < 1000; ++i) {
        int v = Random::Range(3, 5);
        // The int range leaves out its upper end, so 3 to 5 gives only 3 or 4; the float range may
        // reach both ends.
        EXPECT_TRUE(v == 3 || v == 4);
        float f = Random::Range(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);
    }
    // An empty range gives its lower end.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

// An engine made inside another (a tool's) has its own generator and input: drawing from it or
// pressing its keys never moves the outer engine's sequence or keys.
TEST_F(Services, AnEngineInsideAnotherHasItsOwnGeneratorAndInput) {
    Random::InitState(3);
    Random::value();
    Input::SetKey(KeyCode::Space, true);
    {
        Engine inner(Settings());
        EXPECT_FALSE(Input::GetKey(KeyCode::Space));
        Input::SetKey(KeyCode::A, true);
        // If the generator were shared, these five draws would make the outer engine's next value
        // its seventh and not its second.
        for (int i = 0; i < 5; ++i) Random::value();
    }
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    float second = Random::value();
    // Seeding again and skipping one value gives the second value of an undisturbed sequence to
    // compare with.
    Random::InitState(3);
    Random::value();
    EXPECT_EQ(Random::value(), second);  // the outer sequence went on where it was
}

TEST_F(Services, AnEngineInsideAnotherHasItsOwnFoldersQuitRequestAndScreen) {
    // Changes the outer engine's screen away from its settings, so the checks after the block show
    // that its live state was kept and not made anew.
    Screen::SetResolution(800, 600, false);
    auto innerData = dataDir / "inner";
    {
        EngineSettings settings = Settings();
        settings.persistentDataPath = innerData;
        settings.screenWidth = 640;
        Engine inner(settings);
        EXPECT_EQ(Application::persistentDataPath(), innerData.string());
        // The test never creates this folder; the inner engine makes it.
        EXPECT_TRUE(std::filesystem::is_directory(innerData));
        EXPECT_EQ(Screen::width(), 640);
        // The request and its exit code belong to the inner engine; the outer one must still show
        // no request and code 0.
        Application::Quit(3);
        EXPECT_TRUE(Application::quitRequested());
    }
    EXPECT_EQ(Application::persistentDataPath(), dataDir.string());
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_FALSE(Screen::fullScreen());
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_EQ(Application::exitCode(), 0);
}

TEST_F(Services, AnEngineInsideAnotherHoldsTheStoredSettingsOfItsOwnDataFolder) {
    // Not saved yet, so until the outer Save below this value lives only in the outer engine's
    // memory, while the inner engine loads and saves in a folder of its own.
    PlayerPrefs::SetInt("level", 4);
    {
        EngineSettings settings = Settings();
        settings.persistentDataPath = dataDir / "tool";
        Engine inner(settings);
        EXPECT_FALSE(PlayerPrefs::HasKey("level"));
        PlayerPrefs::SetInt("level", 9);
        PlayerPrefs::Save();
    }
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);
    PlayerPrefs::Save();
    engine_.reset();
    engine_ = std::make_unique<Engine>(Settings());
    // Read back from the file, which shows that the inner engine's 9 did not end up in the outer
    // folder either.
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);
}

}  // namespace
