// The game manager: one per process, the scene switch with its analytics, the asynchronous scene
// load's progress, and the log hooks that turn errors into analytics events.
#include <thread>

#include <gtest/gtest.h>

#include "LaunchFixture.h"

using engine::GameObject;
using engine::Log;

namespace {

using GameManagerTest = vtest::LaunchTest;

// Each test drives the launcher's objects through real scene loads, stepping frames by hand, and
// judges the result by the active scene and the recorded analytics events. Opening the launcher
// comes first wherever a live manager is needed. The event count is usually taken just before the
// action and compared as a difference, so events from start-up do not matter.
TEST_F(GameManagerTest, TheLauncherSceneMakesOneSurvivingManagerUIRootAndLuaService) {
    OpenLauncher();
    GameManager* manager = GameManager::Instance();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->gameObject()->scene(), engine_->persistentScene());
    EXPECT_EQ(UIManager::Instance()->gameObject()->scene(), engine_->persistentScene());
    EXPECT_EQ(LuaService::Instance()->gameObject()->scene(), engine_->persistentScene());
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
    // Loading the launcher again: the newcomers remove themselves before their first frame.
    engine::SceneManager::LoadScene("GameLauncher");
    Frames(2);
    EXPECT_EQ(GameManager::Instance(), manager);
    int managers = 0, roots = 0, services = 0;
    // The walk takes in the persistent scene, where the survivors live, as well as the scene just
    // loaded, so a duplicate left in either raises a count above one.
    for (engine::Scene* scene : engine_->loadedScenes())
        for (GameObject* root : scene->GetRootGameObjects()) {
            // The comparison adds 0 or 1, and only root objects are looked at.
            managers += root->GetComponent<GameManager>() != nullptr;
            roots += root->GetComponent<UIManager>() != nullptr;
            services += root->GetComponent<LuaService>() != nullptr;
        }
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(roots, 1);
    EXPECT_EQ(services, 1);
    EXPECT_TRUE(UIManager::Instance()->launchCanvas());
    // One pair of hooks: one main-thread error, two error events.
    size_t before = Events().size();
    Log::Error("one error");
    auto events = Events();
    // A second manager that had left its hooks registered would make this four events instead of
    // two.
    ASSERT_EQ(events.size(), before + 2);
}

// Two hooks listen: one hears main-thread lines only, the other hears lines from every thread. An
// error on the main thread therefore yields two events with the same condition, while one from a
// worker yields a single event, giving before + 2 and then before + 3.
TEST_F(GameManagerTest, AMainThreadErrorIsReportedByBothHooksAndAnotherThreadsByOne) {
    OpenLauncher();
    size_t before = Events().size();
    Log::Error("main thread went wrong");
    auto events = Events();
    ASSERT_EQ(events.size(), before + 2);
    for (size_t i = before; i < events.size(); ++i) {
        EXPECT_EQ(events[i].name, "zav_error");
        EXPECT_EQ(events[i].params["condition"], "main thread went wrong");
    }
    EXPECT_EQ(Infos("GameManager, HandleException condition = main thread went wrong, stackTrace = "), 1);
    EXPECT_EQ(Infos("GameManager, HandleExceptionThreaded condition = main thread went wrong"), 1);
    // The join comes before the events are read again, so the worker's line has been written by
    // then.
    std::thread([] { Log::Write(engine::LogType::Exception, "worker went wrong", "at worker()"); }).join();
    events = Events();
    ASSERT_EQ(events.size(), before + 3);
    // Comparing the whole object also proves that no further parameters are sent.
    EXPECT_EQ(events.back().params, (nlohmann::json{{"condition", "worker went wrong"}, {"stackTrace", "at worker()"}}));
    // Warnings and information lines are not reported.
    Log::Warning("just a warning");
    Log::Info("just a line");
    EXPECT_EQ(Events().size(), before + 3);
}

TEST_F(GameManagerTest, InitGoesToTheLauncherOnlyWithoutALiveManager) {
    // Starting from another scene makes the later check of the active scene prove that Init itself
    // did the switch.
    engine::SceneManager::LoadScene("Empty");
    Frames(1);
    GameManager::Init();
    Frames(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "GameLauncher");
    ASSERT_TRUE(GameManager::Instance());
    auto events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().name, "zav_scene_change");
    // The reported names are analytics labels, not scene names: the scene loaded is
    // "GameLauncher", the label is "launcher".
    EXPECT_EQ(events.front().params, (nlohmann::json{{"fromScenes", ""}, {"toScenes", "launcher"}}));
    size_t count = events.size();
    GameManager::Init();
    Frames(1);
    // With a manager alive, Init adds no event, so it can be called again without a second scene
    // change being reported.
    EXPECT_EQ(Events().size(), count);
}

TEST_F(GameManagerTest, GoFpsReportsTheSceneChangeBeforeLoadingAndGoHomeReportsNothing) {
    Write("scenes/FpsScene.json", R"({"objects": []})");
    GlobalVariable::resultOperateState = 2;  // the home scene opens nothing
    OpenLauncher();
    size_t before = Events().size();
    GameManager::GoFps();
    // Read before any frame runs, so the event must have been sent inside GoFps itself; the scene
    // becomes active only in the frame after.
    auto events = Events();
    ASSERT_EQ(events.size(), before + 1);
    EXPECT_EQ(events.back().params, (nlohmann::json{{"fromScenes", "home"}, {"toScenes", "fps"}}));
    Frames(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "FpsScene");
    GameManager::GoHome();
    Frames(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Home");
    // Still the single event from GoFps, after the home scene has become active.
    EXPECT_EQ(Events().size(), before + 1);
}

TEST_F(GameManagerTest, LoadSceneAsyncReportsEveryWholePercentOnceThenOneAgainAfterActivation) {
    GlobalVariable::resultOperateState = 2;
    OpenLauncher();
    std::vector<std::pair<int, float>> reports;  // frame, value
    GameManager::Instance()->GoHomeAsync([&](float p) { reports.emplace_back(engine_->frameCount, p); });
    int start = engine_->frameCount;
    // The load needs about 100 frames, one per percent; the bound of 110 leaves some slack and
    // ends the loop if the scene never activates.
    for (int i = 0; i < 110 && engine::SceneManager::GetActiveScene()->name() != "Home"; ++i) Frames(1);
    ASSERT_EQ(engine::SceneManager::GetActiveScene()->name(), "Home");
    // Fatal, because the loops below index up to 100. The total is 100 percent steps plus the
    // final report.
    ASSERT_EQ(reports.size(), 101u);
    // Index 0 holds 0.01 and index 99 holds 1.0, so the value at index 100 is a second 1.0.
    for (int i = 0; i < 100; ++i) EXPECT_FLOAT_EQ(reports[i].second, (i + 1) / 100.0f) << i;
    EXPECT_EQ(reports[100].second, 1.0f);
    // The engine reaches 0.9 at once, so every percent comes one per frame: 100 frames of
    // reports before the scene activates.
    for (int i = 1; i < 100; ++i) EXPECT_EQ(reports[i].first, reports[i - 1].first + 1) << i;
    EXPECT_GE(engine_->frameCount - start, 100);
    // Without a callback the load runs the same way.
    GameManager::Instance()->StartCoroutine(GameManager::LoadSceneAsync("Empty", nullptr));
    for (int i = 0; i < 110 && engine::SceneManager::GetActiveScene()->name() != "Empty"; ++i) Frames(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Empty");
}

TEST_F(GameManagerTest, AFailingProgressCallbackDoesNotKeepTheSceneFromActivating) {
    GlobalVariable::resultOperateState = 2;
    OpenLauncher();
    StartLua();
    // The callback accepts 0.01 to 0.50 and first raises an error at 0.51, about halfway through
    // the load, so the remaining steps have to go on despite it.
    Lua().DoString("GameManager.Instance:GoHomeAsync(function(p) if p > 0.5 then error('progress broke') end end)");
    for (int i = 0; i < 110 && engine::SceneManager::GetActiveScene()->name() != "Home"; ++i) Frames(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Home");
    // At least one, since the test leaves open whether the callback is called again after its
    // first error.
    EXPECT_GE(Exceptions("progress broke"), 1);
}

}  // namespace
