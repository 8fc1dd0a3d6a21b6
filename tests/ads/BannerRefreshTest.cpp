// The banner is shown again every 60 seconds of game time while it is up, through the SDK's
// scheduler, with at most one refresh task at any time.
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "engine/core/Scene.h"
#include "sdk/Ad/EditorAdMgr.h"
#include "sdk/GameTaskUtil.h"

namespace ads_test {
namespace {

using ZavSDK::Scripts::Utils::Task::GameTaskUtil;
using ZavSDK::Scripts::Utils::Task::PeTimeEnum;

// Live (not deleted) tasks of the SDK scheduler, after the frame's bookkeeping.
size_t LiveTasks() {
    GameTaskUtil* s = GameTaskUtil::INSTANCE.get();
    if (!s) return 0;
    size_t n = 0;
    for (const auto& t : s->normalTaskList) n += !t->isDispose;
    for (const auto& t : s->tmpTaskList) n += !t->isDispose;
    return n;
}

int ShowBannerCalls(engine::SimulatedNativeSdk& sdk) {
    int n = 0;
    for (const auto& r : sdk.calls()) n += r.call.method == "ShowBannerAd";
    return n;
}

class BannerRefreshTest : public AdsTest {};

TEST_F(BannerRefreshTest, ShowingTwiceLeavesExactlyOneTask) {
    AdMgr::INSTANCE.ShowBannerAd("BANNER_AD_HOME_BOTTOM");
    int first = AdMgr::INSTANCE.bannerRefreshTaskId;
    AdMgr::INSTANCE.ShowBannerAd("BANNER_AD_HOME_BOTTOM");
    EXPECT_NE(AdMgr::INSTANCE.bannerRefreshTaskId, first);
    Frames(1);
    ASSERT_TRUE(GameTaskUtil::INSTANCE);
    EXPECT_EQ(GameTaskUtil::INSTANCE->normalTaskList.size(), 1u);
    EXPECT_EQ(GameTaskUtil::INSTANCE->normalTaskList[0]->id, AdMgr::INSTANCE.bannerRefreshTaskId);
    EXPECT_EQ(GameTaskUtil::INSTANCE->normalTaskList[0]->count, -1);
    EXPECT_FLOAT_EQ(GameTaskUtil::INSTANCE->normalTaskList[0]->delay, 60000.0f);
}

TEST_F(BannerRefreshTest, ShowThenHideLeavesNoTask) {
    AdMgr::INSTANCE.ShowBannerAd("B");
    Frames(1);
    EXPECT_EQ(LiveTasks(), 1u);
    AdMgr::INSTANCE.HideBannerAd("B");
    EXPECT_EQ(AdMgr::INSTANCE.bannerRefreshTaskId, -1);
    Frames(1);
    EXPECT_EQ(LiveTasks(), 0u);
    EXPECT_TRUE(GameTaskUtil::INSTANCE->normalTaskList.empty());
    // Nothing is shown again afterwards.
    Frames(70, 1.0f);
    EXPECT_EQ(ShowBannerCalls(Sdk()), 1);
}

TEST_F(BannerRefreshTest, AShownBannerIsShownAgainEverySixtySeconds) {
    AdMgr::INSTANCE.ShowBannerAd("B");
    Frames(59, 1.0f);
    EXPECT_EQ(ShowBannerCalls(Sdk()), 1);
    Frames(2, 1.0f);  // past 60 s
    EXPECT_EQ(ShowBannerCalls(Sdk()), 2);
    Frames(1, 1.0f);
    EXPECT_EQ(LiveTasks(), 1u);  // the refresh replaced its own task
    Frames(60, 1.0f);
    EXPECT_EQ(ShowBannerCalls(Sdk()), 3);
    // With the game paused (time scale 0) the banner is not refreshed.
    engine_->timeScale = 0.0f;
    Frames(200, 1.0f);
    EXPECT_EQ(ShowBannerCalls(Sdk()), 3);
}

TEST_F(BannerRefreshTest, HidingWithoutAShownBannerOnlyCallsThePlatformHide) {
    AdMgr::INSTANCE.HideBannerAd("B");
    EXPECT_EQ(CallTexts(), (std::vector<std::string>{"AdHelper.HideBannerAd(B)"}));
    EXPECT_FALSE(GameTaskUtil::INSTANCE);  // no scheduler was even made
    EXPECT_EQ(AdMgr::INSTANCE.bannerRefreshTaskId, -1);
}

TEST_F(BannerRefreshTest, EditorBannerButtonPressedTwiceShowsThenHides) {
    AdMgr::AD_MGR = std::make_shared<ZavSDK::Scripts::Ad::Mgr::EditorAdMgr>();
    Heard heard;
    AdMgr::AddListener(AdType::BANNER, heard.Listener("b"));
    AdMgr::INSTANCE.ShowBannerAd("B");
    AdMgr::INSTANCE.HideBannerAd("B");
    Frames(1);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"b:BANNER/ON_AD_SHOWED/B", "b:BANNER/ON_AD_CLOSED/B"}));
    EXPECT_EQ(LiveTasks(), 0u);
}

TEST_F(BannerRefreshTest, AfterASceneLoadHidingLeavesTheNewSchedulersTasksAlone) {
    AdMgr::INSTANCE.ShowBannerAd("B");
    Frames(1);
    int staleId = AdMgr::INSTANCE.bannerRefreshTaskId;
    engine::SceneManager::LoadScene("AdsEmpty");
    Frames(2);
    EXPECT_FALSE(GameTaskUtil::INSTANCE);  // the scheduler went with its scene
    // Someone else's task in the new scheduler gets the same id the refresh task had.
    int runs = 0;
    int other = GameTaskUtil::instance()->AddTimeTask([&] { ++runs; }, 1, -1, PeTimeEnum::SECOND);
    ASSERT_EQ(other, staleId);
    AdMgr::INSTANCE.HideBannerAd("B");
    Frames(3, 1.0f);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(AdMgr::INSTANCE.bannerRefreshTaskId, -1);
}

}  // namespace
}  // namespace ads_test
