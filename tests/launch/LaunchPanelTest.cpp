// The launch itself: the launcher scene's controller puts up the launch view, which reads the
// asset lists, checks for an update, preloads, starts the scripts and switches to "Home".
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "LaunchFixture.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "launch/LaunchPanel.h"
#include "launch/SceneLauncher.h"

namespace vtest {
namespace {

const char* kLaunchView = R"({"root": {
  "name": "LaunchPanel", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [10, 10]},
  "components": [{"type": "LaunchPanel", "fields": {
      "Slider": {"ref": "slider", "component": "Slider"},
      "ProgressText": {"ref": "progress", "component": "Text"},
      "HandleImage": {"ref": "handle"},
      "DescText": {"ref": "desc", "component": "Text"}}}],
  "children": [
    {"name": "Slider", "id": "slider", "rect": true, "components": [{"type": "Slider"}],
     "children": [{"name": "Handle", "id": "handle", "rect": true}]},
    {"name": "ProgressText", "id": "progress", "rect": true, "components": [{"type": "Text"}]},
    {"name": "DescText", "id": "desc", "rect": true, "components": [{"type": "Text", "fields": {"text": "x"}}]}
  ]}})";

// A port that takes connections and never answers: an update check against it never ends.
class SilentServer {
public:
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 8);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

class Launch : public LaunchTest {
protected:
    engine::EngineSettings Settings() override {
        auto s = LaunchTest::Settings();
        Write("scenes/GameLauncher.json", LauncherWith(R"({"name": "SceneLauncher", "components": [{"type": "SceneLauncher"}]})"));
        Write("addressables/UI/Panels/LaunchPanel.prefab", kLaunchView);
        std::ifstream in(Scratch() / "catalog.json");
        auto catalog = nlohmann::json::parse(in);
        catalog["entries"].push_back({{"key", LaunchPanel::TEMPLATE_KEY},
                                      {"file", "addressables/UI/Panels/LaunchPanel.prefab"},
                                      {"type", "GameObject"}});
        Write("catalog.json", catalog.dump());
        // Nothing listens on port 1: the check ends at once with the server not reached.
        s.options["asset-url"] = "http://127.0.0.1:1";
        return s;
    }
    void SetUp() override {
        LaunchTest::SetUp();
        engine::RegisterUiModule();
    }
    // The fixture's launcher scene with one more root object.
    static std::string LauncherWith(const std::string& object) {
        std::string scene = kLauncherScene;
        scene.insert(scene.rfind(']'), ",\n  " + object);
        return scene;
    }
    // Runs frames until the home scene is active (false after `limit` frames).
    bool RunUntilHome(int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            Frames(1);
            auto* scene = engine::SceneManager::GetActiveScene();
            if (scene && scene->name() == "Home" && LuaService::Instance() && LuaService::Instance()->isInit()) return true;
        }
        return false;
    }
    std::vector<std::string> LaunchEvents() {
        std::vector<std::string> out;
        for (auto& e : Events()) {
            if (e.name.rfind("zav_LaunchOperate_", 0) == 0) out.push_back(e.name + " " + e.params.value("operateState", ""));
            if (e.name == "zav_panel_open" || e.name == "zav_panel_close") out.push_back(e.name + " " + e.params.value("viewName", ""));
            if (e.name == "zav_scene_change") out.push_back(e.name);
        }
        return out;
    }
    int Warnings(const std::string& part) const { return Count(engine::LogType::Warning, part); }
    // Root objects with a component of type T, in every loaded scene.
    template <class T>
    int CountOf() {
        int n = 0;
        for (auto* scene : engine_->loadedScenes())
            for (auto* go : scene->GetRootGameObjects()) n += go->GetComponent<T>() != nullptr;
        return n;
    }
};

// The asset server takes the connection and never answers; the launch waits half a second.
class LaunchAgainstASilentServer : public Launch {
protected:
    engine::EngineSettings Settings() override {
        auto s = Launch::Settings();
        s.options["asset-url"] = server.url();
        s.options["update-wait"] = "0.5";
        return s;
    }
    SilentServer server;
};

TEST_F(Launch, RunsItsStepsInOrderAndReachesHomeWithTheFirstView) {
    engine::SceneManager::LoadScene("GameLauncher");
    ASSERT_TRUE(RunUntilHome());
    Frames(10);  // the launch view goes 50 ms after the switch
    EXPECT_TRUE(UIManager::Instance()->IsOpen("UI/Panels/HomePanel"));
    EXPECT_EQ(UIManager::Instance()->launchCanvas()->childCount(), 0);
    std::vector<std::string> launch;
    for (auto& e : LaunchEvents())
        if (e.find("zav_LaunchOperate_PreloadBattleRes") == 0 || e.find("Init-") != std::string::npos ||
            e.find("zav_panel") == 0)
            launch.push_back(e);
    const std::vector<std::string> expected = {
        "zav_panel_open LaunchPanel",
        "zav_LaunchOperate_PreloadBattleRes start",
        "zav_LaunchOperate_PreloadBattleRes end",
        "zav_LaunchOperate_Init-Tarn-Framework start",
        "zav_LaunchOperate_Init-Tarn-Framework end",
        "zav_LaunchOperate_Init-Lua start",
        "zav_panel_close LaunchPanel",
    };
    EXPECT_EQ(launch, expected);
    const LaunchReport& report = LaunchReport::Current();
    EXPECT_EQ(report.failedStage, "");
    EXPECT_NE(report.updateOutcome.find("server not reached"), std::string::npos) << report.updateOutcome;
    EXPECT_EQ(Calls().front(), "init");
    // The launcher start loaded the configuration (this content has none) and the player data.
    EXPECT_EQ(Infos(">>> Config Load Use Time:"), 1);
}

TEST_F(LaunchAgainstASilentServer, AnUpdateCheckThatNeverEndsIsWaitedForWithinItsLimit) {
    // A fixed-step frame waits for the transfers it started; on the wall clock the game goes on.
    engine_->wallClock = true;
    engine::SceneManager::LoadScene("GameLauncher");
    bool home = false;
    for (int i = 0; i < 400 && !home; ++i) {  // about two seconds at most
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        home = RunUntilHome(1);
    }
    ASSERT_TRUE(home);
    EXPECT_EQ(LaunchReport::Current().updateOutcome, "timed out after 0.5 s");
    EXPECT_EQ(Warnings("did not finish within 0.5 s"), 1);
}

TEST_F(Launch, ProgressRulesOfTheBar) {
    struct Case {
        float progress;
        bool complete;
    };
    for (const Case& c : std::vector<Case>{{0.994f, false}, {0.995f, true}, {0.996f, true}, {1.0f, true}, {0.5f, false}}) {
        SCOPED_TRACE(c.progress);
        EXPECT_EQ(LaunchPanel::IsUpdateComplete(c.progress), c.complete);
    }
    struct Text {
        float value;
        const char* text;
    };
    for (const Text& t : std::vector<Text>{{0, "0%"}, {1, "100%"}, {0.07f, "7%"}, {0.4567f, "45.67%"}, {0.5f, "50%"}}) {
        SCOPED_TRACE(t.text);
        EXPECT_EQ(LaunchPanel::PercentText(t.value), t.text);
    }
    EXPECT_EQ(SceneLauncher::ConfigTimeLine(0.25f), ">>> Config Load Use Time:0.25");
}

TEST_F(Launch, TheHandleShowsFromSevenPercentOfTheScriptStartUp) {
    engine::SceneManager::LoadScene("GameLauncher");
    Frames(2);
    auto* panel = UIManager::Instance()->launchCanvas()->GetChild(0)->gameObject()->GetComponent<LaunchPanel>();
    ASSERT_TRUE(panel);
    panel->OnLuaProgress(6);
    EXPECT_FALSE(panel->HandleImage->activeSelf());
    EXPECT_EQ(panel->ProgressText->text, "6%");
    panel->OnLuaProgress(7);
    EXPECT_TRUE(panel->HandleImage->activeSelf());
    EXPECT_FLOAT_EQ(panel->Slider->value(), 0.07f);
}

TEST_F(Launch, ASecondLaunchReachesHomeAgainWithOneOfEachManagerAndTheSameScripts) {
    engine::SceneManager::LoadScene("GameLauncher");
    ASSERT_TRUE(RunUntilHome());
    Frames(10);
    GameManager::GoLauncher();
    Frames(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "GameLauncher");
    ASSERT_TRUE(RunUntilHome());
    Frames(10);
    EXPECT_EQ(LaunchReport::Current().launches, 2);
    EXPECT_EQ(CountOf<GameManager>(), 1);
    EXPECT_EQ(CountOf<UIManager>(), 1);
    EXPECT_EQ(CountOf<LuaService>(), 1);
    auto calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "init"), 1);
    // Each launch reports its view and its steps again; GoLauncher reports its scene change.
    std::vector<std::string> launch;
    for (auto& e : LaunchEvents())
        if (e.find("CheckRemoteVersion") == std::string::npos) launch.push_back(e);
    const std::vector<std::string> once = {
        "zav_panel_open LaunchPanel",
        "zav_LaunchOperate_PreloadBattleRes start",
        "zav_LaunchOperate_PreloadBattleRes end",
        "zav_LaunchOperate_Init-Tarn-Framework start",
        "zav_LaunchOperate_Init-Tarn-Framework end",
        "zav_LaunchOperate_Init-Lua start",
        "zav_scene_change",
        "zav_panel_close LaunchPanel",
    };
    std::vector<std::string> expected = once;
    expected.push_back("zav_scene_change");
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(launch, expected);
    // One set of hooks: an error is reported twice (main thread and any thread), not four times.
    auto before = Events().size();
    engine::Log::Error("after the second launch");
    int errors = 0;
    auto events = Events();
    for (size_t i = before; i < events.size(); ++i) errors += events[i].name == "zav_error";
    EXPECT_EQ(errors, 2);
}

TEST_F(Launch, AnExceptionEndsTheLaunchWhereItStandsAndKeepsTheView) {
    // Without a Lua service the launch cannot start the scripts.
    std::string scene = kLauncherScene;
    const std::string service = R"({"name": "LuaService", "components": [{"type": "LuaService"}]})";
    ASSERT_NE(scene.find(service), std::string::npos);
    scene.replace(scene.find(service), service.size(),
                  R"({"name": "SceneLauncher", "components": [{"type": "SceneLauncher"}]})");
    Write("scenes/GameLauncher.json", scene);
    engine::SceneManager::LoadScene("GameLauncher");
    EXPECT_FALSE(RunUntilHome(300));
    const LaunchReport& report = LaunchReport::Current();
    EXPECT_EQ(report.failedStage, "Init-Tarn-Framework");
    EXPECT_NE(report.failure.find("no LuaService"), std::string::npos);
    EXPECT_EQ(Exceptions("LaunchPanel: the launch failed at Init-Tarn-Framework"), 1);
    EXPECT_EQ(UIManager::Instance()->launchCanvas()->childCount(), 1);
    int errorEvents = 0;
    for (auto& e : Events()) errorEvents += e.name == "zav_error";
    EXPECT_EQ(errorEvents, 2);
}

}  // namespace
}  // namespace vtest

namespace vtest {
namespace {

// A hot-updated script set is taken whole from its module list; the built-in list must name
// every module the content ships, or a patched copy of the missing one would never run.
TEST(BuiltInScripts, TheModuleListNamesEveryModule) {
    const std::filesystem::path root = std::filesystem::path(VANTAGE_CONTENT_DIR) / "resources";
    std::ifstream in(root / "Lua" / "modules.lua");
    std::string list((std::istreambuf_iterator<char>(in)), {});
    int modules = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(root / "Lua")) {
        if (!e.is_regular_file() || e.path().extension() != ".lua") continue;
        std::string name = std::filesystem::relative(e.path(), root).replace_extension().generic_string();
        EXPECT_NE(list.find("\"" + name + "\""), std::string::npos) << name;
        ++modules;
    }
    EXPECT_GT(modules, 5);
}

}  // namespace
}  // namespace vtest
