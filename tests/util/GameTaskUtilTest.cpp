/*
 * Runs the two time-task schedulers, GameTaskUtil and GameTaskMgr, side by side on the engine
 * fixture. The tests add tasks through the singletons, move engine time on with Frames, then read
 * run counters, call lists or the fixture's captured log. Together they show what the schedulers
 * share, such as stopping at time scale zero, and what they keep apart, such as their tasks, ids
 * and log switch.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "sdk/GameTaskUtil.h"
#include "sdk/Utils/ZavLogger.h"
#include "util/GameTaskMgr.h"
#include "UtilFixture.h"

using Framework::Utilities::Task::GameTaskMgr;
using Framework::Utilities::Task::PeTimeEnum;
using ZavSDK::Scripts::Utils::ZavLogger;
using ZavSDK::Scripts::Utils::Task::GameTaskUtil;

namespace {

class GameTaskUtilTest : public utiltest::UtilEngineTest {
protected:
    void SetUp() override {
        utiltest::UtilEngineTest::SetUp();
        // The switch is static and outlives a test, so its value is kept here and put back in
        // TearDown.
        savedSwitch_ = ZavLogger::logEnable();
    }
    void TearDown() override {
        ZavLogger::set_logEnable(savedSwitch_);
        utiltest::UtilEngineTest::TearDown();
    }
    int UnitErrors() const {
        int n = 0;
        for (const auto& l : logs) n += l.text == "Add Task TimeUnit Type Error..." ? 1 : 0;
        return n;
    }

private:
    bool savedSwitch_ = true;
};

TEST_F(GameTaskUtilTest, UnitErrorObeysTheSdkLogSwitchOnlyInTheSdkScheduler) {
    const auto bad = static_cast<PeTimeEnum>(-1);
    ZavLogger::set_logEnable(false);
    GameTaskUtil::instance()->AddTimeTask(nullptr, 1, 1, bad);
    EXPECT_EQ(UnitErrors(), 0);
    // The SDK switch is still off here, yet this scheduler logs, so the count goes from 0 to 1.
    GameTaskMgr::instance()->AddTimeTask(nullptr, 1, 1, bad);
    EXPECT_EQ(UnitErrors(), 1);
    ZavLogger::set_logEnable(true);
    GameTaskUtil::instance()->AddTimeTask(nullptr, 1, 1, bad);
    EXPECT_EQ(UnitErrors(), 2);
    // A bad unit is reported but the task is still queued, with its delay left at 1.
    EXPECT_EQ(GameTaskUtil::instance()->tmpTaskList.back()->delay, 1);
}

TEST_F(GameTaskUtilTest, BothSchedulersKeepTheirOwnTasksAndIds) {
    std::vector<std::string> calls;
    auto* sdk = GameTaskUtil::instance();
    auto* game = GameTaskMgr::instance();
    EXPECT_NE(static_cast<void*>(sdk), static_cast<void*>(game));
    EXPECT_EQ(sdk->gameObject()->name(), "GameTaskUtil");
    EXPECT_EQ(game->gameObject()->name(), "GameTaskUtil");
    int sdkId = sdk->AddTimeTask([&] { calls.push_back("sdk"); }, 1, 1, PeTimeEnum::SECOND);
    int gameId = game->AddTimeTask([&] { calls.push_back("game"); }, 1, 1, PeTimeEnum::SECOND);
    EXPECT_EQ(sdkId, 1);
    EXPECT_EQ(gameId, 1);
    // Both ids are 1, so a shared task list would lose the SDK task here as well.
    EXPECT_TRUE(GameTaskMgr::DeleteTask(gameId));
    // Four half-second frames make 2 seconds, enough for the one-second delay to pass.
    Frames(4, 0.5f);
    EXPECT_EQ(calls, std::vector<std::string>{"sdk"});
    EXPECT_FALSE(GameTaskUtil::DeleteTask(sdkId));  // ran and finished
}

TEST_F(GameTaskUtilTest, TimeScaleZeroFreezesBothSchedulers) {
    int runs = 0;
    GameTaskUtil::instance()->AddTimeTask([&] { ++runs; }, 60, -1, PeTimeEnum::SECOND);
    GameTaskMgr::instance()->AddTimeTask([&] { ++runs; }, 60, -1, PeTimeEnum::SECOND);
    engine::Time::set_timeScale(0);
    Frames(200, 1.0f);
    EXPECT_EQ(runs, 0);
    // The 200 frozen seconds must not count towards the 60-second delay: the next 60 seconds give
    // exactly one run per scheduler, hence 2.
    engine::Time::set_timeScale(1);
    Frames(60, 1.0f);
    EXPECT_EQ(runs, 2);
}

TEST_F(GameTaskUtilTest, SdkSchedulerEndsWithItsScene) {
    int runs = 0;
    GameTaskUtil::instance()->AddTimeTask([&] { ++runs; }, 1, 1, PeTimeEnum::SECOND);
    engine::SceneManager::LoadScene(EMPTY_SCENE);
    Frames(4, 0.5f);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(GameTaskUtil::INSTANCE);
    // With INSTANCE gone, the static DeleteTask has to answer false for an id that was valid
    // before the scene change.
    EXPECT_FALSE(GameTaskUtil::DeleteTask(1));
}

}  // namespace
