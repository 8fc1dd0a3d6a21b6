// The whole road of a rewarded ad on the device build: the caller shows the ad, the call
// reaches the native SDK, the SDK answers with "%"-messages on later frames, the receiver
// splits them and the ad manager hands each report to the REWARD listeners, then to the
// all-types listeners.
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "sdk/Common/NativeMgr.h"

namespace ads_test {
namespace {

using ZavSDK::Scripts::Common::NativeMgr;

class RewardedAdRoadTest : public AdsTest {};

TEST_F(RewardedAdRoadTest, ShowToListenersInOrder) {
    NativeMgr::Init();  // receiver, configuration, tool, ad and event managers
    Heard heard;
    AdMgr::AddListener(AdType::REWARD, heard.Listener("reward"));
    AdMgr::AddListener(AdType::NONE, heard.Listener("all"));
    int granted = 0;
    AdMgr::AddListener(AdType::REWARD, ZavAdDelegate([&](const ZavAdCallBack& cb) {
                           if (cb.eventType == AdEventType::ON_AD_REWARDED) ++granted;
                       }));

    // The native side must have a video ready for the placement.
    AdMgr::INSTANCE.LoadRewardAd("REWARD_AD_REVIVAL_REPLAY");
    Frames(2);
    ASSERT_EQ(heard.lines, (std::vector<std::string>{"reward:REWARD/ON_AD_LOADED/REWARD_AD_REVIVAL_REPLAY",
                                                     "all:REWARD/ON_AD_LOADED/REWARD_AD_REVIVAL_REPLAY"}));
    heard.lines.clear();
    Sdk().ClearCalls();

    AdMgr::INSTANCE.ShowRewardAd("REWARD_AD_REVIVAL_REPLAY");
    // 1. The native call is recorded, nothing has been heard yet.
    auto calls = Sdk().calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].call.className, "com.zav.zav_library.ad.AdHelper");
    EXPECT_EQ(calls[0].call.method, "ShowRewardAd");
    EXPECT_TRUE(calls[0].taken);
    EXPECT_TRUE(heard.lines.empty());
    // 2. The answers wait as "%"-separated messages.
    EXPECT_EQ(Sdk().pendingMessages(),
              (std::vector<std::string>{"ZavAdMsg%rewardAd%OnAdShowed%REWARD_AD_REVIVAL_REPLAY",
                                        "ZavAdMsg%rewardAd%OnAdRewarded%REWARD_AD_REVIVAL_REPLAY",
                                        "ZavAdMsg%rewardAd%OnAdClosed%REWARD_AD_REVIVAL_REPLAY"}));
    // 3. On the next frame they reach the receiver and the listeners, in order.
    Frames(2);
    EXPECT_TRUE(Sdk().pendingMessages().empty());
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"reward:REWARD/ON_AD_SHOWED/REWARD_AD_REVIVAL_REPLAY",
                                                     "all:REWARD/ON_AD_SHOWED/REWARD_AD_REVIVAL_REPLAY",
                                                     "reward:REWARD/ON_AD_REWARDED/REWARD_AD_REVIVAL_REPLAY",
                                                     "all:REWARD/ON_AD_REWARDED/REWARD_AD_REVIVAL_REPLAY",
                                                     "reward:REWARD/ON_AD_CLOSED/REWARD_AD_REVIVAL_REPLAY",
                                                     "all:REWARD/ON_AD_CLOSED/REWARD_AD_REVIVAL_REPLAY"}));
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(log->Count("ZavSDK NativeReceiver ====> OnNativeCallBack Msg: ZavAdMsg%rewardAd%"), 4);
    EXPECT_EQ(log->Count("ZavSDK AdMgr =====> OnAdEvent: REWARD//"), 4);
}

TEST_F(RewardedAdRoadTest, StartUpInitialisesTheAdsBetweenToolsAndEvents) {
    NativeMgr::Init();
    std::vector<std::string> inits;
    for (const auto& r : Sdk().calls())
        if (r.call.className != "com.zav.zav_library.SDKHelper") inits.push_back(r.call.className + "." + r.call.method);
    ASSERT_GE(inits.size(), 2u);
    auto ad = std::find(inits.begin(), inits.end(), "com.zav.zav_library.ad.AdHelper.Init");
    auto ev = std::find(inits.begin(), inits.end(), "com.zav.zav_library.event.EventHelper.Init");
    ASSERT_NE(ad, inits.end());
    ASSERT_NE(ev, inits.end());
    EXPECT_LT(ad, ev);
    for (auto it = ad; it != inits.end(); ++it) EXPECT_EQ(it->find("com.wuxo.unitool"), std::string::npos) << *it;
}

TEST_F(RewardedAdRoadTest, MalformedAdMessagesAreDroppedOrDeliveredNeverACrash) {
    NativeMgr::Init();
    Heard heard;
    AdMgr::AddListener(AdType::NONE, heard.Listener("all"));
    struct Case {
        const char* message;
        bool delivered;
    } cases[] = {
        {"ZavAdMsg%rewardAd%OnAdRewarded", false},               // three fields: dropped
        {"ZavAdMsg%rewardAd%OnAdRewarded%P", true},              // exactly four: empty extra
        {"ZavAdMsg%rewardAd%OnAdLoadFailed%P%{\"code\":", true},  // extra that does not parse
        {"ZavAdMsg%%%%", true},                                  // all fields empty
        {"zavadmsg%rewardAd%OnAdRewarded%P", false},             // type in other letter case
        {"", false},
        {"%%%%%%", false},
    };
    for (const auto& c : cases) {
        size_t before = heard.reports.size();
        Sdk().Send(c.message);
        Frames(2);
        EXPECT_EQ(heard.reports.size() - before, c.delivered ? 1u : 0u) << c.message;
    }
    EXPECT_FALSE(heard.reports[1].msg.has_value());
    EXPECT_EQ(heard.reports[2].type, AdType::NONE);
    EXPECT_EQ(heard.reports[2].eventType, AdEventType::NONE);
}

}  // namespace
}  // namespace ads_test
