/*
 * Feeds ad events into the static AdMgr::OnAdEvent overloads and compares what the registered
 * listeners hear, what is logged and which native calls are recorded. The listener map, the AD_MGR
 * implementation and the log switch are process-wide statics, so tests that touch them run on
 * AdsTest, which resets them before and after. Tests of the ad operations go through
 * AdMgr::INSTANCE and end in the implementation AD_MGR holds: the Android form set by the fixture,
 * or the editor form where a test swaps it in. The name tables and AdListener need no engine and
 * use plain TEST.
 */
#include "sdk/Ad/AdMgr.h"

#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "sdk/Ad/AdListener.h"
#include "sdk/Ad/EditorAdMgr.h"

namespace ads_test {
namespace {

using ZavSDK::Scripts::Ad::Constants::AdEventTypeHelper;
using ZavSDK::Scripts::Ad::Constants::AdTypeHelper;
using ZavSDK::Scripts::Ad::Mgr::EditorAdMgr;

// Both directions are checked from the same table, so a spelling changed on one side alone fails
// here. Matching is exact: a name that differs in case or by a blank is an unknown name.
TEST(AdNames, TypesAndEventsBothWays) {
    struct TypeCase {
        AdType type;
        const char* name;
    } types[] = {{AdType::REWARD, "rewardAd"}, {AdType::INTER, "interstitialAd"},
                 {AdType::BANNER, "bannerAd"}, {AdType::NATIVE, "nativeAd"}};
    for (const auto& c : types) {
        EXPECT_EQ(AdTypeHelper::GetAdName(c.type), c.name);
        EXPECT_EQ(AdTypeHelper::GetTypeWithName(c.name), c.type);
    }
    EXPECT_EQ(AdTypeHelper::GetAdName(AdType::NONE), "");
    // 9 lies outside the named types; the lookup has to answer with an empty name, as it does for
    // NONE, and not throw.
    EXPECT_EQ(AdTypeHelper::GetAdName(static_cast<AdType>(9)), "");
    // Near misses of "rewardAd" (capital R, all lower case, trailing blank) together with an empty
    // and an unlisted name. The streamed value tells which of them failed.
    for (const char* other : {"", "RewardAd", "rewardad", "splashAd", "rewardAd "})
        EXPECT_EQ(AdTypeHelper::GetTypeWithName(other), AdType::NONE) << other;

    const char* events[] = {"OnAdRewarded", "OnAdLoading", "OnAdClosed",     "OnAdShowed",     "OnAdShowFailed",
                            "OnAdClicked",  "OnAdLoaded",  "OnAdLoadFailed", "OnAdImpression", "onAdRevenuePained"};
    // The enum values must run from 1 to 10 in the order of events[]: v = 1 pairs with events[0],
    // "OnAdRewarded", and v = 10 with events[9], "onAdRevenuePained". Reordering the enumerators
    // breaks this even when each name is still spelled correctly.
    for (int v = 1; v <= 10; ++v) {
        EXPECT_EQ(AdEventTypeHelper::GetEventName(static_cast<AdEventType>(v)), events[v - 1]);
        EXPECT_EQ(AdEventTypeHelper::GetEventTypeWithName(events[v - 1]), static_cast<AdEventType>(v));
    }
    EXPECT_EQ(AdEventTypeHelper::GetEventName(AdEventType::NONE), "");
    // 11 is the first value past the last event, so this guards the upper edge of the lookup.
    EXPECT_EQ(AdEventTypeHelper::GetEventName(static_cast<AdEventType>(11)), "");
    // Only the lower-case spelling is the revenue event.
    for (const char* other : {"OnAdRevenuePained", "onadrewarded", "", "OnAdRewarded\n"})
        EXPECT_EQ(AdEventTypeHelper::GetEventTypeWithName(other), AdEventType::NONE) << other;
}

// Delivery has two stages: first the list registered for the report's own type, then the list
// under NONE, which hears reports of whatever type. Within a list the order of registration holds.
TEST_F(AdsTest, ARewardReachesTheTypeListenersThenTheAllTypesListeners) {
    Heard heard;
    // Registered in the "wrong" order on purpose: the type's own listeners still come first.
    AdMgr::AddListener(AdType::NONE, heard.Listener("all"));
    AdMgr::AddListener(AdType::REWARD, heard.Listener("reward1"));
    AdMgr::AddListener(AdType::REWARD, heard.Listener("reward2"));
    // Registered so that a leak between types would show: the expected list has no "inter" line.
    AdMgr::AddListener(AdType::INTER, heard.Listener("inter"));
    AdMgr::OnAdEvent("rewardAd", "OnAdRewarded", "REWARD_AD_REVIVAL_REPLAY", "");
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"reward1:REWARD/ON_AD_REWARDED/REWARD_AD_REVIVAL_REPLAY",
                                                     "reward2:REWARD/ON_AD_REWARDED/REWARD_AD_REVIVAL_REPLAY",
                                                     "all:REWARD/ON_AD_REWARDED/REWARD_AD_REVIVAL_REPLAY"}));
    // The log line mixes two spellings: the type appears as its enum name, REWARD, but the event
    // as the name the native side sends, OnAdRewarded.
    EXPECT_TRUE(log->Contains("ZavSDK AdMgr =====> OnAdEvent: REWARD//OnAdRewarded//REWARD_AD_REVIVAL_REPLAY"));
}

// NONE is both the type of an unknown ad and the key of the all-types list, so running both
// delivery stages would reach the same list twice. Two events must therefore give two lines, not
// four.
TEST_F(AdsTest, AnUnknownAdNameHasTypeNoneAndReachesTheAllTypesListenersOnce) {
    Heard heard;
    AdMgr::AddListener(AdType::NONE, heard.Listener("all"));
    AdMgr::AddListener(AdType::REWARD, heard.Listener("reward"));
    AdMgr::OnAdEvent("splashAd", "OnAdShowed", "P", "");
    AdMgr::OnAdEvent("RewardAd", "OnAdShowed", "P", "");  // other letter case: not a known name
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"all:NONE/ON_AD_SHOWED/P", "all:NONE/ON_AD_SHOWED/P"}));
}

TEST_F(AdsTest, AnEventNameInOtherLetterCaseIsDeliveredAsNone) {
    Heard heard;
    AdMgr::AddListener(AdType::REWARD, heard.Listener("reward"));
    // The extra is well-formed revenue JSON, so a missing revenueMsg can only come from the event
    // name not being recognised.
    AdMgr::OnAdEvent("rewardAd", "OnAdRevenuePained", "P", R"({"revenue":1.5,"unitId":"u"})");
    ASSERT_EQ(heard.reports.size(), 1u);
    EXPECT_EQ(heard.reports[0].eventType, AdEventType::NONE);
    EXPECT_FALSE(heard.reports[0].revenueMsg.has_value());  // details only for the revenue event
}

// The event type decides how the extra is read: a load failure fills msg, a revenue event fills
// revenueMsg, and the other field stays empty. The four reports are checked by index in the order
// they were sent.
TEST_F(AdsTest, DetailsAreReadFromTheExtraOfLoadFailuresAndRevenue) {
    Heard heard;
    AdMgr::AddListener(AdType::NONE, heard.Listener("all"));
    AdMgr::OnAdEvent("interstitialAd", "OnAdLoadFailed", "INTER_AD_START_UP", R"({"code":3,"msg":"no fill"})");
    // An empty extra is allowed for a load failure; the report arrives without msg.
    AdMgr::OnAdEvent("interstitialAd", "OnAdLoadFailed", "INTER_AD_START_UP", "");
    AdMgr::OnAdEvent("bannerAd", "onAdRevenuePained", "B", R"({"revenue":0.0125,"unitId":"unit-7"})");
    // The extra of other events is ignored, even when it holds failure details.
    AdMgr::OnAdEvent("rewardAd", "OnAdShowFailed", "R", R"({"code":-1,"msg":"ad not ready"})");
    // ASSERT rather than EXPECT, because the lines below index into reports and would read past
    // its end if one were missing. The has_value checks guard the dereferences in the same way.
    ASSERT_EQ(heard.reports.size(), 4u);
    ASSERT_TRUE(heard.reports[0].msg.has_value());
    EXPECT_EQ(heard.reports[0].msg->code, 3);
    EXPECT_EQ(heard.reports[0].msg->msg, "no fill");
    EXPECT_FALSE(heard.reports[0].revenueMsg.has_value());
    EXPECT_FALSE(heard.reports[1].msg.has_value());
    ASSERT_TRUE(heard.reports[2].revenueMsg.has_value());
    // 0.0125 has no exact binary form, so the comparison allows the few units of rounding that
    // EXPECT_DOUBLE_EQ accepts.
    EXPECT_DOUBLE_EQ(heard.reports[2].revenueMsg->revenue, 0.0125);
    EXPECT_EQ(heard.reports[2].revenueMsg->unitId, "unit-7");
    EXPECT_FALSE(heard.reports[2].msg.has_value());
    EXPECT_FALSE(heard.reports[3].msg.has_value());
}

// Details are optional, the report is not: a parse failure costs the listener msg and nothing
// else.
TEST_F(AdsTest, ExtraThatDoesNotParseIsLoggedAndTheReportStillArrives) {
    Heard heard;
    AdMgr::AddListener(AdType::REWARD, heard.Listener("reward"));
    // Each entry fails in its own way: an unquoted key, plain text, a string where a number
    // belongs, an array instead of an object, text after the closing brace, an unfinished object,
    // a number too large for an integer code, and bytes that are not valid UTF-8.
    const char* bad[] = {"{code:3}", "not json", R"({"code":"three","msg":"x"})", "[1,2]",
                         R"({"code":3,"msg":"x"} trailing)", "{", R"({"code":3.5e40})", "\xff\xfe"};
    for (const char* extra : bad) AdMgr::OnAdEvent("rewardAd", "OnAdLoadFailed", "P", extra);
    ASSERT_EQ(heard.reports.size(), std::size(bad));
    for (const auto& r : heard.reports) {
        EXPECT_EQ(r.eventType, AdEventType::ON_AD_LOAD_FAILED);
        EXPECT_FALSE(r.msg.has_value());
    }
    // One log line is expected for each bad extra, eight in all. Count returns int, so the size is
    // cast to keep both sides signed.
    EXPECT_EQ(log->Count("JsonUtil ToObject Fail"), static_cast<int>(std::size(bad)));
}

// The event is logged whether or not its type has a list, so the log shows reports nobody was
// registered for.
TEST_F(AdsTest, ReportsForATypeWithoutListenersAreLoggedAndDropped) {
    Heard heard;
    AdMgr::AddListener(AdType::BANNER, heard.Listener("banner"));
    AdMgr::OnAdEvent(AdType::REWARD, AdEventType::ON_AD_CLOSED, "P", "");
    EXPECT_TRUE(heard.lines.empty());
    EXPECT_TRUE(log->Contains("ZavSDK AdMgr =====> OnAdEvent: REWARD//OnAdClosed//P"));
}

// Removing works on single registrations and clearing on the whole map entry; the counts in
// ON_AD_CALL_BACK_DICT tell the two apart.
TEST_F(AdsTest, RemoveListenerTakesOneRegistrationAndClearTakesTheEntry) {
    Heard heard;
    // Kept in a variable because RemoveListener has to be given the delegate that was added.
    ZavAdDelegate twice = heard.Listener("twice");
    AdMgr::AddListener(AdType::REWARD, twice);
    // Registering the same delegate again is not merged with the first; it adds a second call per
    // report.
    AdMgr::AddListener(AdType::REWARD, twice);
    AdMgr::AddListener(AdType::REWARD, heard.Listener("other"));
    // Two registrations less one leaves a single "twice" line in front of "other".
    AdMgr::RemoveListener(AdType::REWARD, twice);
    AdMgr::RemoveListener(AdType::INTER, twice);  // no entry for the type: nothing happens
    AdMgr::OnAdEvent(AdType::REWARD, AdEventType::ON_AD_SHOWED, "P", "");
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"twice:REWARD/ON_AD_SHOWED/P", "other:REWARD/ON_AD_SHOWED/P"}));

    // An entry whose listeners were all removed stays in the map and is skipped.
    heard.lines.clear();
    // The add creates the INTER entry and the removal empties it, so the count of 1 below belongs
    // to a key with no listeners left.
    AdMgr::AddListener(AdType::INTER, twice);
    AdMgr::RemoveListener(AdType::INTER, twice);
    EXPECT_EQ(AdMgr::ON_AD_CALL_BACK_DICT.count(AdType::INTER), 1u);
    AdMgr::OnAdEvent(AdType::INTER, AdEventType::ON_AD_SHOWED, "P", "");
    EXPECT_TRUE(heard.lines.empty());

    // Clearing erases the key itself, hence the count of 0, where removal left 1.
    AdMgr::ClearListener(AdType::REWARD);
    EXPECT_EQ(AdMgr::ON_AD_CALL_BACK_DICT.count(AdType::REWARD), 0u);
    AdMgr::OnAdEvent(AdType::REWARD, AdEventType::ON_AD_SHOWED, "P", "");
    EXPECT_TRUE(heard.lines.empty());
}

// Type and event can each be given as a name or as an enum value, which makes four overloads. The
// places A to D show which call produced which line.
TEST_F(AdsTest, TheFourFormsOfOnAdEventAgree) {
    Heard heard;
    AdMgr::AddListener(AdType::NATIVE, heard.Listener("n"));
    AdMgr::OnAdEvent("nativeAd", "OnAdClicked", "A", "");
    AdMgr::OnAdEvent("nativeAd", AdEventType::ON_AD_CLICKED, "B", "");
    AdMgr::OnAdEvent(AdType::NATIVE, "OnAdClicked", "C", "");
    AdMgr::OnAdEvent(AdType::NATIVE, AdEventType::ON_AD_CLICKED, "D", "");
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"n:NATIVE/ON_AD_CLICKED/A", "n:NATIVE/ON_AD_CLICKED/B",
                                                     "n:NATIVE/ON_AD_CLICKED/C", "n:NATIVE/ON_AD_CLICKED/D"}));
}

TEST_F(AdsTest, AFailingListenerDoesNotKeepTheReportFromTheOthers) {
    Heard heard;
    // Registered first, so the exception is thrown before the other two listeners have had their
    // turn.
    AdMgr::AddListener(AdType::REWARD, ZavAdDelegate([](const ZavAdCallBack&) { throw std::runtime_error("boom"); }));
    AdMgr::AddListener(AdType::REWARD, heard.Listener("after"));
    AdMgr::AddListener(AdType::NONE, heard.Listener("all"));
    // The exception must be caught around each listener: it may not reach the caller, nor end the
    // round. Both "after" on the same list and "all" on the next one still hear the report, and
    // the exception's text goes to the log.
    EXPECT_NO_THROW(AdMgr::OnAdEvent("rewardAd", "OnAdRewarded", "P", ""));
    EXPECT_EQ(heard.lines.size(), 2u);
    EXPECT_TRUE(log->Contains("boom"));
}

TEST_F(AdsTest, AListenerMayRemoveItselfOrClearItsEntryWhileTheReportGoesRound) {
    Heard heard;
    ZavAdDelegate self;
    // Clears the REWARD entry while that entry's list is being walked. The round has to work on
    // something that outlives the erased entry, or "next" would be lost or the walk would touch
    // freed memory.
    self = ZavAdDelegate([&](const ZavAdCallBack&) {
        heard.lines.push_back("self");
        AdMgr::ClearListener(AdType::REWARD);
    });
    AdMgr::AddListener(AdType::REWARD, self);
    AdMgr::AddListener(AdType::REWARD, heard.Listener("next"));
    AdMgr::OnAdEvent("rewardAd", "OnAdClosed", "P", "");
    // The second event finds no REWARD entry any more. Two events thus give two lines in total,
    // both from the first round.
    AdMgr::OnAdEvent("rewardAd", "OnAdClosed", "P", "");
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"self", "next:REWARD/ON_AD_CLOSED/P"}));
}

TEST_F(AdsTest, TheLogSwitchSilencesTheManager) {
    // A static switch; ResetSdkState turns it on again in TearDown, so later tests that read the
    // log are not affected.
    ZavSDK::Scripts::Integration::SDKConfig::NativeConfig::LOG_ENABLE = false;
    Heard heard;
    AdMgr::AddListener(AdType::REWARD, heard.Listener("r"));
    // "nope" does not parse, so this call would normally log both the event line and the parse
    // failure. Both must be silent while the listener still gets its report.
    AdMgr::OnAdEvent("rewardAd", "OnAdLoadFailed", "P", "nope");
    EXPECT_EQ(heard.lines.size(), 1u);
    EXPECT_TRUE(log->lines.empty());
}

// --- The editor's simulated reports ----------------------------------------------------------

TEST_F(AdsTest, EditorAdsReportTheirSequences) {
    // Replaces the Android form the fixture installed, so calls made through INSTANCE below end in
    // the editor form. The fixture puts the Android form back afterwards.
    AdMgr::AD_MGR = std::make_shared<EditorAdMgr>();
    // Holds a pointer to the member function so that a single loop can run every operation; op
    // only labels a failed comparison.
    struct Case {
        const char* op;
        void (AdMgr::*call)(const std::string&);
        std::vector<std::string> expected;
    } cases[] = {
        {"LoadRewardAd", &AdMgr::LoadRewardAd, {"REWARD/ON_AD_LOADED"}},
        {"ShowRewardAd", &AdMgr::ShowRewardAd, {"REWARD/ON_AD_SHOWED", "REWARD/ON_AD_REWARDED", "REWARD/ON_AD_CLOSED"}},
        {"LoadBannerAd", &AdMgr::LoadBannerAd, {"BANNER/ON_AD_LOADED"}},
        {"ShowBannerAd", &AdMgr::ShowBannerAd, {"BANNER/ON_AD_SHOWED"}},
        {"HideBannerAd", &AdMgr::HideBannerAd, {"BANNER/ON_AD_CLOSED"}},
        {"LoadInterAd", &AdMgr::LoadInterAd, {"INTER/ON_AD_LOADED"}},
        {"ShowInterAd", &AdMgr::ShowInterAd, {"INTER/ON_AD_SHOWED", "INTER/ON_AD_CLOSED"}},
        // The manager does not pass a native load on; the editor's own load reports it.
        {"LoadNativeAd", &AdMgr::LoadNativeAd, {}},
        {"ShowNativeAd", &AdMgr::ShowNativeAd, {"NATIVE/ON_AD_SHOWED", "NATIVE/ON_AD_CLOSED"}},
        {"HideNativeAd", &AdMgr::HideNativeAd, {"NATIVE/ON_AD_CLOSED"}},
    };
    for (const auto& c : cases) {
        Heard heard;
        // Registered under NONE to hear every ad type, so a report sent under the wrong type shows
        // up instead of going unheard.
        AdMgr::AddListener(AdType::NONE, heard.Listener(""));
        (AdMgr::INSTANCE.*c.call)("PLACE");
        // Rebuilt without the place, which is checked separately, so the table needs just type and
        // event.
        std::vector<std::string> got;
        for (const auto& r : heard.reports) {
            EXPECT_EQ(r.adPlaceId, "PLACE");
            EXPECT_FALSE(r.msg || r.revenueMsg);
            got.push_back(ZavSDK::Scripts::Ad::Constants::ToString(r.type) + "/" +
                          ZavSDK::Scripts::Ad::Constants::ToString(r.eventType));
        }
        EXPECT_EQ(got, c.expected) << c.op;
        // The listener points into this iteration's Heard, which dies at the closing brace, so it
        // must be gone before the next case reports.
        AdMgr::ClearListener(AdType::NONE);
    }
    Heard heard;
    AdMgr::AddListener(AdType::NONE, heard.Listener(""));
    // A separate object that is not in AD_MGR: its reports still reach the listeners because the
    // listener map is static.
    EditorAdMgr editor;
    editor.LoadNativeAd("N");
    EXPECT_EQ(heard.lines, (std::vector<std::string>{":NATIVE/ON_AD_LOADED/N"}));
    // The editor form answers true even for a place that was never loaded.
    EXPECT_TRUE(AdMgr::INSTANCE.IsLoad("anything"));
    editor.Init();
    EXPECT_TRUE(Sdk().calls().empty());  // nothing left the process
}

// --- The device form -------------------------------------------------------------------------

TEST_F(AdsTest, AndroidAdsCallTheNativeAdHelperByName) {
    // AD_MGR holds the Android form here. Eleven calls are made but ten texts are expected, since
    // the native load stays in the manager.
    AdMgr& ads = AdMgr::INSTANCE;
    ads.Init();
    ads.LoadRewardAd("R");
    ads.ShowRewardAd("R");
    ads.LoadInterAd("I");
    ads.ShowInterAd("I");
    ads.LoadBannerAd("B");
    ads.HideBannerAd("B");
    ads.LoadNativeAd("N");  // not passed on
    ads.ShowNativeAd("N");
    ads.HideNativeAd("N");
    // Asked after the showing, and last, so that it also closes the list of recorded calls; the
    // answer is checked further down.
    bool ready = ads.IsLoad("R");
    EXPECT_EQ(CallTexts(), (std::vector<std::string>{"AdHelper.Init()", "AdHelper.LoadRewardAd(R)",
                                                     "AdHelper.ShowRewardAd(R)", "AdHelper.LoadInterAd(I)",
                                                     "AdHelper.ShowInterAd(I)", "AdHelper.LoadBannerAd(B)",
                                                     "AdHelper.HideBannerAd(B)", "AdHelper.ShowNativeAd(N)",
                                                     "AdHelper.HideNativeAd(N)", "AdHelper.IsLoad(R)"}));
    // Each call must have been taken by the simulated SDK and made on the class itself rather than
    // on an instance.
    for (const auto& r : Sdk().calls()) {
        EXPECT_TRUE(r.taken) << r.call.method;
        EXPECT_FALSE(r.call.onInstance);
    }
    EXPECT_FALSE(ready);  // the one rewarded video was used up by its showing
    // A new load makes a rewarded video available again, so readiness follows the load and show
    // calls and is not a fixed answer.
    ads.LoadRewardAd("R2");
    EXPECT_TRUE(ads.IsLoad("R2"));
}

TEST_F(AdsTest, ALoadFailureArrivesWithItsCodeAndMessage) {
    // Has to be set before the load. The message contains "%" on purpose, because that character
    // separates the fields of a native message and would cut the text short if sent as it is.
    Sdk().SetLoadFailure("INTER_AD_START_UP", 3, "no fill 100%");
    Heard heard;
    AdMgr::AddListener(AdType::INTER, heard.Listener("inter"));
    // Fetches the receiver before the load, so that there is an object to take the native reply.
    ZavSDK::Scripts::Common::NativeReceiver::instance();
    AdMgr::INSTANCE.LoadInterAd("INTER_AD_START_UP");
    // Runs two frames before looking, which gives a reply that does not come within the call
    // itself time to arrive.
    Frames(2);
    ASSERT_EQ(heard.reports.size(), 1u);
    EXPECT_EQ(heard.reports[0].eventType, AdEventType::ON_AD_LOAD_FAILED);
    ASSERT_TRUE(heard.reports[0].msg.has_value());
    EXPECT_EQ(heard.reports[0].msg->code, 3);
    EXPECT_EQ(heard.reports[0].msg->msg, "no fill 100%");  // the "%" travelled escaped
}

// --- The per-placement listener object -------------------------------------------------------

TEST(AdListenerTest, FillsNameOrTypeAndMapsEachReport) {
    using ZavSDK::Scripts::Ad::Listener::AdListener;
    // Either constructor derives the missing half: "interstitialAd" yields INTER, and BANNER below
    // yields "bannerAd". A name that is not known gives NONE.
    AdListener byName("interstitialAd", "I");
    EXPECT_EQ(byName.GetAdType(), AdType::INTER);
    EXPECT_EQ(byName.GetAdName(), "interstitialAd");
    AdListener byType(AdType::BANNER, "B");
    EXPECT_EQ(byType.GetAdName(), "bannerAd");
    AdListener unknown("other", "X");
    EXPECT_EQ(unknown.GetAdType(), AdType::NONE);

    std::vector<AdEventType> got;
    // The callback is handed the listener by reference; comparing addresses proves it is this
    // object and not a copy.
    byType.onAdResult = [&](AdListener& l, AdEventType t) {
        EXPECT_EQ(&l, &byType);
        got.push_back(t);
    };
    // The argument "x" differs from the listener's own place "B" and the callback still runs, so
    // reports are not filtered by place. OnAdLoadSuccess is the one method whose event carries
    // another name, ON_AD_LOADED.
    byType.OnAdLoading("x");
    byType.OnAdLoadFailed("x");
    byType.OnAdLoadSuccess("x");
    byType.OnAdShowed("x");
    byType.OnAdShowFailed("x");
    byType.OnAdClicked("x");
    byType.OnAdClosed("x");
    byType.OnAdRewarded("x");
    EXPECT_EQ(got, (std::vector<AdEventType>{AdEventType::ON_AD_LOADING, AdEventType::ON_AD_LOAD_FAILED,
                                             AdEventType::ON_AD_LOADED, AdEventType::ON_AD_SHOWED,
                                             AdEventType::ON_AD_SHOW_FAILED, AdEventType::ON_AD_CLICKED,
                                             AdEventType::ON_AD_CLOSED, AdEventType::ON_AD_REWARDED}));
    // A listener counts as in use from construction until Dispose.
    EXPECT_TRUE(byType.CheckInUse());
    byType.Dispose();
    EXPECT_FALSE(byType.CheckInUse());
    AdListener silent(AdType::REWARD, "R");
    // An unset std::function-like callback would fail when called, so the listener has to test it
    // first.
    EXPECT_NO_THROW(silent.OnAdRewarded("R"));  // no result callback set
}

}  // namespace
}  // namespace ads_test
