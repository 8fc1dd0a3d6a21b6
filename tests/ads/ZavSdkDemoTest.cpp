// The SDK test panel in its built-in scene: start-up, every button, every log line, and its
// listeners gone with it.
#include "sdk/Demo/ZavSdkDemo.h"

#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "sdk/Ad/EditorAdMgr.h"
#include "sdk/Demo/SdkDemoModule.h"
#include "sdk/GameTaskUtil.h"

namespace ads_test {
namespace {

using ZavSDK::Demo::ZavSdkDemo;
using ZavSDK::Scripts::AntiAddiction::Mgr::AntiAddictionMgr;
using ZavSDK::Scripts::Login::Mgr::LoginMgr;
using ZavSDK::Scripts::Utils::Task::GameTaskUtil;

// Each test starts with the demo scene loaded, its panel started, and the start-up's native calls
// and log lines cleared, so what it then finds in either comes from its own actions.
class ZavSdkDemoTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        // Registration goes before the load because the scene is asked for by name and its panel
        // component comes from this module.
        RegisterSdkDemoModule();
        engine::SceneManager::LoadScene("ZavSdkDemo");
        Frames(1);  // the scene comes in, the panel starts
        panel = engine::GameObject::Find("ZavSdkDemo")->GetComponent<ZavSdkDemo>();
        ASSERT_NE(panel, nullptr);
        Frames(1);
        // Clearing has to follow the frames above; done earlier, it would leave start-up calls for
        // the tests that compare the whole call list.
        Sdk().ClearCalls();
        log->lines.clear();
    }
    // Presses the button and lets the native side's answers arrive.
    void Press(const std::string& button) {
        // Takes the name without its suffix: "RewardAd" presses the object "RewardAdButton". A
        // failed ASSERT here leaves this helper only, and the calling test goes on.
        auto* go = engine::GameObject::Find(button + "Button");
        ASSERT_NE(go, nullptr) << button;
        ASSERT_TRUE(go->GetComponent<engine::Button>()->Press()) << button;
        Frames(2);
    }
    size_t AdListeners(AdType t) {
        // Uses find because operator[] would add an empty entry for a type nobody listens to. A
        // missing entry and an empty list both count as 0.
        auto it = AdMgr::ON_AD_CALL_BACK_DICT.find(t);
        return it == AdMgr::ON_AD_CALL_BACK_DICT.end() ? 0 : it->second.size();
    }
    // Belongs to the scene, not to the fixture, so it must not be followed once another scene has
    // replaced this one.
    ZavSdkDemo* panel = nullptr;
};

TEST_F(ZavSdkDemoTest, StartsTheBridgeAndListensToEverything) {
    EXPECT_EQ(panel->rewardAdPlaceId, "REWARD_AD_REVIVAL_REPLAY");
    EXPECT_EQ(panel->interAdPlaceId, "INTER_AD_START_UP");
    EXPECT_EQ(panel->bannerAdPlaceId, "BANNER_AD_HOME_BOTTOM");
    EXPECT_FALSE(panel->bannerShowing);
    EXPECT_TRUE(ZavSDK::Scripts::Common::NativeReceiver::INSTANCE);
    // NONE is the key for listeners to all types, so a reward report reaches two of the panel's
    // listeners: the one under REWARD and the one under NONE.
    for (AdType t : {AdType::REWARD, AdType::INTER, AdType::BANNER, AdType::NONE}) EXPECT_EQ(AdListeners(t), 1u);
    EXPECT_EQ(AdListeners(AdType::NATIVE), 0u);
    EXPECT_EQ(AntiAddictionMgr::ON_ANTI_ADDICTION_CALL_BACK.size(), 1u);
    EXPECT_EQ(LoginMgr::ON_LOGIN_RESULT.size(), 1u);
    // Every button of the scene is bound to one of the panel's handlers, and each is there.
    std::set<std::string> bound;
    for (auto* b : engine::GameObject::Find("ZavSdkDemo")->GetComponentsInChildren<engine::Button>())
        for (const auto& call : b->onClick.persistentCalls) {
            EXPECT_EQ(call.target.get(), panel);
            bound.insert(call.method);
        }
    // Comparing sets checks both directions: a handler that no button uses fails just as a binding
    // to an unlisted name does.
    EXPECT_EQ(bound, std::set<std::string>(ZavSdkDemo::HandlerNames().begin(), ZavSdkDemo::HandlerNames().end()));
    auto* label = engine::GameObject::Find("RewardAdButton")->GetComponentInChildren<engine::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Rewarded ad");
}

TEST_F(ZavSdkDemoTest, EveryButtonMakesItsNativeCall) {
    // The order of the rows matters. BannerAd appears twice because the button toggles: the first
    // press shows the banner and the second hides it. LoginInit comes before the logins because
    // they need the object it fetches.
    struct Case {
        const char* button;
        const char* call;
    } cases[] = {
        {"EventTest", "EventHelper.LogEvent(zav_test,{})"},
        {"RewardAd", "AdHelper.ShowRewardAd(REWARD_AD_REVIVAL_REPLAY)"},
        {"InterAd", "AdHelper.ShowInterAd(INTER_AD_START_UP)"},
        {"BannerAd", "AdHelper.ShowBannerAd(BANNER_AD_HOME_BOTTOM)"},
        {"BannerAd", "AdHelper.HideBannerAd(BANNER_AD_HOME_BOTTOM)"},
        {"LoginInit", R"(LoginMgr.DoInit({"loginTypeList":[1,2,3],"googleServerClientId":null}))"},
        {"Login", "LoginMgr.DoLogin(1)"},
        {"Logout", "LoginMgr.DoLogout(1)"},
        {"LoginInit2", R"(LoginMgr.DoInit({"loginTypeList":[1,2,3],"googleServerClientId":null}))"},
        {"Login2", "LoginMgr.DoLogin(2)"},
        {"Logout2", "LoginMgr.DoLogout(2)"},
        {"LoginInit3", R"(LoginMgr.DoInit({"loginTypeList":[1,2,3],"googleServerClientId":null}))"},
        {"Login3", "LoginMgr.DoLogin(3)"},
        {"Logout3", "LoginMgr.DoLogout(3)"},
    };
    for (const auto& c : cases) {
        Sdk().ClearCalls();
        Press(c.button);
        // The whole list is compared, so a press that made a second native call would fail as well
        // as one that made none.
        EXPECT_EQ(CallTexts(), std::vector<std::string>{c.call}) << c.button;
    }
}

TEST_F(ZavSdkDemoTest, ARewardIsWrittenByTheRewardAndTheAllTypesListeners) {
    // The native side needs a video ready for the placement before a show can lead to a reward.
    AdMgr::INSTANCE.LoadRewardAd(panel->rewardAdPlaceId);
    Frames(2);
    // The load report writes lines with the same prefix, and these would break the exact
    // comparison below.
    log->lines.clear();
    Press("RewardAd");
    const std::string prefix = "adType = REWARD, adPlaceId =  REWARD_AD_REVIVAL_REPLAY ,eventType = ";
    // Three events times two listeners gives six lines, in pairs, because both listeners hear one
    // event before the next is handed out.
    EXPECT_EQ(log->With(prefix), (std::vector<std::string>{prefix + "ON_AD_SHOWED", prefix + "ON_AD_SHOWED",
                                                           prefix + "ON_AD_REWARDED", prefix + "ON_AD_REWARDED",
                                                           prefix + "ON_AD_CLOSED", prefix + "ON_AD_CLOSED"}));
}

TEST_F(ZavSdkDemoTest, InTheEditorTheRewardButtonReportsShowedRewardedClosed) {
    // The panel registered its listeners before this swap. They sit in AdMgr's static dictionary,
    // not in the implementation, so they hear the editor's reports too.
    AdMgr::AD_MGR = std::make_shared<ZavSDK::Scripts::Ad::Mgr::EditorAdMgr>();
    Press("RewardAd");
    const std::string prefix = "adType = REWARD, adPlaceId =  REWARD_AD_REVIVAL_REPLAY ,eventType = ";
    EXPECT_EQ(log->Count(prefix + "ON_AD_SHOWED"), 2);
    EXPECT_EQ(log->Count(prefix + "ON_AD_REWARDED"), 2);
    EXPECT_EQ(log->Count(prefix + "ON_AD_CLOSED"), 2);
    EXPECT_TRUE(Sdk().calls().empty());
}

TEST_F(ZavSdkDemoTest, DetailsLinesForLoadFailuresAndRevenue) {
    // The two placements get different codes, 3 and 4, so the counts below can tell them apart
    // although the message text is the same.
    Sdk().SetLoadFailure(panel->rewardAdPlaceId, 3, "no fill");
    Sdk().SetLoadFailure(panel->interAdPlaceId, 4, "no fill");
    Sdk().SetRevenuePerShow(0.25);
    AdMgr::INSTANCE.LoadRewardAd(panel->rewardAdPlaceId);
    AdMgr::INSTANCE.LoadInterAd(panel->interAdPlaceId);
    AdMgr::INSTANCE.LoadBannerAd(panel->bannerAdPlaceId);
    Frames(2);
    // The reward and all-types listeners write the details; the interstitial's listener only
    // its first line.
    EXPECT_EQ(log->Count("ZavAdCallBack.code = 3, msg = no fill"), 2);
    EXPECT_EQ(log->Count("ZavAdCallBack.code = 4, msg = no fill"), 1);
    Press("BannerAd");
    // The banner and all-types listeners both write this first line, but only one revenue details
    // line is expected. The event name has to match the spelling the log prints.
    EXPECT_EQ(log->Count("adType = BANNER, adPlaceId =  BANNER_AD_HOME_BOTTOM ,eventType = ON_AD_REVENUE_PAINED"), 2);
    EXPECT_EQ(log->Count("ZavAdCallBack.revenueMsg.key = BANNER_AD_HOME_BOTTOM, revenue = 0.25."), 1);
}

TEST_F(ZavSdkDemoTest, TheBannerButtonPressedTwiceLeavesNoRefreshTask) {
    Press("BannerAd");
    EXPECT_TRUE(panel->bannerShowing);
    ASSERT_TRUE(GameTaskUtil::INSTANCE);
    EXPECT_EQ(GameTaskUtil::INSTANCE->normalTaskList.size(), 1u);
    Press("BannerAd");
    EXPECT_FALSE(panel->bannerShowing);
    EXPECT_EQ(AdMgr::INSTANCE.bannerRefreshTaskId, -1);
    EXPECT_TRUE(GameTaskUtil::INSTANCE->normalTaskList.empty());
    // Both lists are checked because a live task can sit in either of them.
    EXPECT_TRUE(GameTaskUtil::INSTANCE->tmpTaskList.empty());
}

TEST_F(ZavSdkDemoTest, SignInLinesNeverHoldTheToken) {
    // One init is enough for all the logins in this test, since it enables types 1, 2 and 3.
    Press("LoginInit");
    Press("Login");
    Press("Login2");  // Google is enabled too
    log->lines.clear();
    // Send puts the text in the SDK's queue, so the lines appear only after the frames below have
    // run.
    Sdk().Send(R"(ZavLoginMsg%{"type":2,"state":false,"token":"","errorCode":7,"errorMsg":"denied"})");
    Sdk().Send("ZavLoginMsg%garbage");
    Frames(2);
    // The message carries the type as 2, and the panel writes it by name as GOOGLE.
    EXPECT_TRUE(log->Contains("ZavSdkDemo OnLoginCallBack ====> no sign-in, type = GOOGLE, errorCode = 7, errorMsg = denied"));
    EXPECT_TRUE(log->Contains("ZavSdkDemo OnLoginCallBack ====> the sign-in result could not be read"));
    log->lines.clear();
    Press("Login3");
    EXPECT_EQ(log->Count("ZavSdkDemo OnLoginCallBack ====> sign-in succeeded, type = TWITTER"), 1);
    std::string token = LoginMgr::INSTANCE.GetAssetToken(ZavSDK::Scripts::Login::Enum::ZavLoginTypeEnum::TWITTER);
    // The search below means something only for a real token; an empty one would match any line.
    ASSERT_FALSE(token.empty());
    for (const auto& l : log->lines) EXPECT_EQ(l.text.find(token), std::string::npos) << l.text;
}

TEST_F(ZavSdkDemoTest, AntiAddictionLinesByType) {
    for (const char* m : {"ZavAntiMsg%ON_USER_LOGIN", "ZavAntiMsg%ON_USER_VERIFIED",
                          R"(ZavAntiMsg%ON_PROCESS_COMPLETE%{"uid":"u","isAdult":true})", "ZavAntiMsg%SOMETHING_ELSE"})
        Sdk().Send(m);
    Frames(2);
    // Four messages give three lines: the unknown type adds none. The first two carry no third
    // field, so the panel must manage without a payload.
    EXPECT_EQ(log->With("ZavAntiAddictionCallBack OnAntiCallBack ====> "),
              (std::vector<std::string>{"ZavAntiAddictionCallBack OnAntiCallBack ====> ON_USER_LOGIN",
                                        "ZavAntiAddictionCallBack OnAntiCallBack ====> ON_USER_VERIFIED",
                                        "ZavAntiAddictionCallBack OnAntiCallBack ====> ON_PROCESS_COMPLETE"}));
}

TEST_F(ZavSdkDemoTest, DestructionRemovesTheListeners) {
    engine::SceneManager::LoadScene("AdsEmpty");
    // The change of scene takes effect while frames run, and the panel drops its listeners as it
    // is destroyed.
    Frames(2);
    for (AdType t : {AdType::REWARD, AdType::INTER, AdType::BANNER, AdType::NONE}) EXPECT_EQ(AdListeners(t), 0u);
    EXPECT_TRUE(AntiAddictionMgr::ON_ANTI_ADDICTION_CALL_BACK.empty());
    EXPECT_TRUE(LoginMgr::ON_LOGIN_RESULT.empty());
    // Reports after the panel is gone reach nobody and harm nothing.
    log->lines.clear();
    // One message goes to each manager the panel listened to. A listener left behind would be
    // called for a panel that no longer exists.
    Sdk().Send("ZavAdMsg%rewardAd%OnAdRewarded%P");
    Sdk().Send(R"(ZavLoginMsg%{"type":1,"state":true,"token":"t","errorCode":0,"errorMsg":""})");
    Sdk().Send("ZavAntiMsg%ON_USER_LOGIN");
    Frames(2);
    EXPECT_FALSE(log->Contains("adType = "));
    EXPECT_FALSE(log->Contains("OnAntiCallBack"));
}

TEST_F(ZavSdkDemoTest, ButtonsOfAnInactivePanelDoNothing) {
    // The button is looked up while the panel is still active, so the test does not depend on Find
    // reaching inactive objects.
    auto* go = engine::GameObject::Find("ZavSdkDemo/RewardAdButton");
    ASSERT_NE(go, nullptr);
    engine::GameObject::Find("ZavSdkDemo")->SetActive(false);
    // Presses the component directly because the Press helper asserts that the press is accepted.
    EXPECT_FALSE(go->GetComponent<engine::Button>()->Press());
    Frames(2);
    EXPECT_TRUE(Sdk().calls().empty());
}

}  // namespace
}  // namespace ads_test
