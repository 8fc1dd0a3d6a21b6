// The simulated native SDK: its answers, their timing, and its strict signatures.
#include <regex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "DeviceFixture.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/device/JavaClass.h"

using engine::JavaClass;
using engine::SimulatedNativeSdk;
using Json = nlohmann::ordered_json;

namespace {

class SimulatedNativeSdkTest : public vtest::DeviceTest {
protected:
    // Built together with the fixture, before SetUp has reset the SDK and added the log hook. An
    // error logged at this point would not show up in Lines().
    JavaClass ads{SimulatedNativeSdk::AD_HELPER};
};

// Field i of a "%"-separated message.
std::string Field(const std::string& msg, int i) {
    size_t start = 0;
    // Each round moves start just past the next "%". For "ZavAdMsg%rewardAd%OnAdLoaded%P" and i =
    // 2, start goes 0, 9, 18. The message must have a field i.
    for (int k = 0; k < i; ++k) start = msg.find('%', start) + 1;
    // The next "%" is at 28, so 28 - 18 = 10 characters give "OnAdLoaded". After the last field
    // find returns npos, and substr then stops at the end of the text.
    return msg.substr(start, msg.find('%', start) - start);
}

TEST_F(SimulatedNativeSdkTest, AnswersArriveOnALaterFrameInOrder) {
    auto* receiver = MakeReceiver();
    Frames(1);
    int callFrame = engine::Engine::Current().frameCount;
    ads.CallStatic("LoadRewardAd", std::string("REWARD_AD_REVIVAL_REPLAY"));
    ads.CallStatic("ShowRewardAd", std::string("REWARD_AD_REVIVAL_REPLAY"));
    // Nothing is delivered inside the calls themselves, so a caller is not re-entered by its own
    // request.
    EXPECT_TRUE(receiver->got.empty());
    Frames(2);
    EXPECT_EQ(Texts(receiver), (std::vector<std::string>{
                                   "ZavAdMsg%rewardAd%OnAdLoaded%REWARD_AD_REVIVAL_REPLAY",
                                   "ZavAdMsg%rewardAd%OnAdShowed%REWARD_AD_REVIVAL_REPLAY",
                                   "ZavAdMsg%rewardAd%OnAdRewarded%REWARD_AD_REVIVAL_REPLAY",
                                   "ZavAdMsg%rewardAd%OnAdClosed%REWARD_AD_REVIVAL_REPLAY",
                               }));
    // Strictly later than the frame of the call, for every message.
    for (auto& [frame, msg] : receiver->got) EXPECT_GT(frame, callFrame) << msg;
}

TEST_F(SimulatedNativeSdkTest, EachAdKindAnswersAsThePublisherSdkDoes) {
    struct Case {
        const char* load;
        const char* show;
        const char* hide;
        std::vector<std::string> events;  // event names after the load's OnAdLoaded
        bool consumed;
    };
    // Reward and interstitial ads close by themselves and are used up by one show, so they need a
    // new load. Banner and native ads close when hidden and stay loaded. A null hide means there
    // is no such call to make.
    const Case cases[] = {
        {"LoadRewardAd", "ShowRewardAd", nullptr, {"OnAdShowed", "OnAdRewarded", "OnAdClosed"}, true},
        {"LoadInterAd", "ShowInterAd", nullptr, {"OnAdShowed", "OnAdClosed"}, true},
        {"LoadBannerAd", "ShowBannerAd", "HideBannerAd", {"OnAdShowed", "OnAdClosed"}, false},
        {"LoadNativeAd", "ShowNativeAd", "HideNativeAd", {"OnAdShowed", "OnAdClosed"}, false},
    };
    auto* receiver = MakeReceiver();
    for (const auto& c : cases) {
        receiver->got.clear();
        ads.CallStatic(c.load, std::string("P"));
        // True as soon as the load call returns, although the OnAdLoaded message has not been
        // delivered yet.
        EXPECT_TRUE(ads.CallStatic<bool>("IsLoad", std::string("P"))) << c.load;
        ads.CallStatic(c.show, std::string("P"));
        if (c.hide) ads.CallStatic(c.hide, std::string("P"));
        Frames(2);
        std::vector<std::string> events;
        // Field 0 is the message family and field 1 the ad kind; field 2 is the event name.
        for (auto& m : Texts(receiver)) events.push_back(Field(m, 2));
        std::vector<std::string> want{"OnAdLoaded"};
        want.insert(want.end(), c.events.begin(), c.events.end());
        EXPECT_EQ(events, want) << c.show;
        // Asked after the show and, where there is one, the hide: a used-up ad must answer false,
        // the others still true.
        EXPECT_EQ(ads.CallStatic<bool>("IsLoad", std::string("P")), !c.consumed) << c.show;
    }
}

TEST_F(SimulatedNativeSdkTest, ShowWithoutLoadFailsAndLoadFailuresCarryTheirExtra) {
    auto* receiver = MakeReceiver();
    // Loads of the placement "NOFILL" now fail with this code and text. The "%" in the text is
    // deliberate, since that character also separates the fields.
    sdk->SetLoadFailure("NOFILL", 3, "no fill 100%");
    ads.CallStatic("ShowInterAd", std::string("COLD"));
    ads.CallStatic("LoadRewardAd", std::string("NOFILL"));
    Frames(2);
    auto got = Texts(receiver);
    ASSERT_EQ(got.size(), 2u);
    // rfind with position 0 tests for a prefix. The extra that follows is left open, because its
    // wording is not what matters here.
    EXPECT_EQ(got[0].rfind("ZavAdMsg%interstitialAd%OnAdShowFailed%COLD%", 0), 0u);
    // The "%" inside the extra JSON is spelt \u0025, so the fields still split right.
    EXPECT_EQ(got[1], R"(ZavAdMsg%rewardAd%OnAdLoadFailed%NOFILL%{"code":3,"msg":"no fill 100\u0025"})");
    EXPECT_EQ(Json::parse(got[1].substr(got[1].rfind('%') + 1))["msg"], "no fill 100%");
}

TEST_F(SimulatedNativeSdkTest, RevenueReportsFollowTheShowWhenSwitchedOn) {
    auto* receiver = MakeReceiver();
    // Without this call a show reports neither impression nor revenue, as the earlier tests show.
    // With it, both arrive between OnAdShowed and the closing message.
    sdk->SetRevenuePerShow(0.25);
    ads.CallStatic("LoadInterAd", std::string("I"));
    ads.CallStatic("ShowInterAd", std::string("I"));
    Frames(2);
    EXPECT_EQ(Texts(receiver), (std::vector<std::string>{
                                   "ZavAdMsg%interstitialAd%OnAdLoaded%I",
                                   "ZavAdMsg%interstitialAd%OnAdShowed%I",
                                   "ZavAdMsg%interstitialAd%OnAdImpression%I",
                                   R"(ZavAdMsg%interstitialAd%onAdRevenuePained%I%{"revenue":0.25,"unitId":"I"})",
                                   "ZavAdMsg%interstitialAd%OnAdClosed%I",
                               }));
}

TEST_F(SimulatedNativeSdkTest, LoginAnswersOneMessagePerLogin) {
    auto* receiver = MakeReceiver();
    auto login = JavaClass(SimulatedNativeSdk::LOGIN_MGR).GetStaticInstance();
    // A login before DoInit is refused but still answered, so a caller waiting for the result is
    // not left hanging.
    login.Call("DoLogin", int32_t{1});  // before DoInit
    login.Call("DoInit", std::string(R"({"loginTypeList":[1,2,3],"googleServerClientId":null})"));
    login.Call("DoLogin", int32_t{2});
    Frames(2);
    auto got = Texts(receiver);
    // One message for each DoLogin; DoInit sends none.
    ASSERT_EQ(got.size(), 2u);
    // Cut off by the length of the prefix: everything after it is one JSON text.
    Json refused = Json::parse(got[0].substr(std::string("ZavLoginMsg%").size()));
    EXPECT_FALSE(refused["state"].get<bool>());
    EXPECT_NE(refused["errorCode"].get<int>(), 0);
    Json signedIn = Json::parse(got[1].substr(std::string("ZavLoginMsg%").size()));
    EXPECT_EQ(signedIn["type"], 2);
    EXPECT_TRUE(signedIn["state"].get<bool>());
    EXPECT_EQ(signedIn["errorCode"], 0);
    EXPECT_TRUE(login.Call<bool>("IsLogin", int32_t{2}));
    // The signed-in state is kept per login type: type 2 is in, while type 1 was refused above.
    EXPECT_FALSE(login.Call<bool>("IsLogin", int32_t{1}));
    // The token can be asked for later and is the same one the message carried.
    EXPECT_EQ(login.Call<std::string>("GetAssetToken", int32_t{2}), signedIn["token"].get<std::string>());

    login.Call("DoLogout", int32_t{2});
    Frames(2);
    // The logout is answered by one message as well, the third in all.
    EXPECT_EQ(receiver->got.size(), 3u);
    EXPECT_FALSE(login.Call<bool>("IsLogin", int32_t{2}));
    EXPECT_EQ(login.Call<std::string>("GetAssetToken", int32_t{2}), "");
}

TEST_F(SimulatedNativeSdkTest, ToolsAnswerAStableIdNoNotchAndQuitTheApplication) {
    auto tool = JavaClass(SimulatedNativeSdk::TOOL_MGR).GetStaticInstance();
    EXPECT_FALSE(tool.Call<bool>("IsNotchScreen"));
    std::string id = tool.Call<std::string>("GetDevicesId");
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{16}"))) << id;
    // Asked twice, because a caller may use the id to recognise the device.
    EXPECT_EQ(tool.Call<std::string>("GetDevicesId"), id);
    // Checked before the call too, so the true below must come from DoKillApp. The quit is a
    // request: the test itself runs on.
    EXPECT_FALSE(engine::Application::quitRequested());
    tool.Call("DoKillApp");
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(SimulatedNativeSdkTest, AntiAddictionRunsWhenTheInitConfigurationEnablesIt) {
    auto* receiver = MakeReceiver();
    JavaClass helper(SimulatedNativeSdk::SDK_HELPER);
    // The value 4 does not switch anti-addiction on, and Init then sends nothing at all.
    helper.CallStatic("Init", std::string(R"({"OTHER_ENABLE_FLAG":4})"));
    Frames(2);
    EXPECT_TRUE(receiver->got.empty());
    // A flag word beyond an int is no flag word (cut to 32 bits it read as 8).
    helper.CallStatic("Init", std::string(R"({"OTHER_ENABLE_FLAG":4294967304})"));
    Frames(2);
    EXPECT_TRUE(receiver->got.empty());
    // The same helper is initialised for the third time: each Init is judged by its own
    // configuration, and the two before do not block this one.
    helper.CallStatic("Init", std::string(R"({"OTHER_ENABLE_FLAG":8})"));
    Frames(2);
    auto got = Texts(receiver);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], "ZavAntiMsg%ON_USER_LOGIN");
    EXPECT_EQ(got[1], "ZavAntiMsg%ON_USER_VERIFIED");
    // The JSON extra is the third field, and its uid is the id that DeviceId() gives.
    EXPECT_EQ(got[2], R"(ZavAntiMsg%ON_PROCESS_COMPLETE%{"uid":")" + SimulatedNativeSdk::DeviceId() + R"(","isAdult":true})");
}

TEST_F(SimulatedNativeSdkTest, EveryCallIsRecordedAndWrongSignaturesAreRefused) {
    JavaClass events(SimulatedNativeSdk::EVENT_HELPER);
    events.CallStatic("LogEvent", std::string("a"), std::string("{}"));
    events.CallStatic("LogEvent", std::string("a"), int32_t{1});           // wrong argument type
    // The return type is part of the signature, as it is in JNI, so asking for no result does not
    // match a method that returns text.
    events.CallStatic("user_unset", std::vector<std::string>{"k"});         // returns text, not void
    (void)events.CallStatic<std::string>("user_unset", std::vector<std::string>{"k1", "k2"});
    events.CallStatic("NoSuchMethod");
    auto calls = sdk->calls();
    ASSERT_EQ(calls.size(), 5u);
    std::vector<bool> taken;
    for (auto& c : calls) taken.push_back(c.taken);
    // In call order. Refused calls are recorded as well, with taken false, so a test can see what
    // was attempted.
    EXPECT_EQ(taken, (std::vector<bool>{true, false, false, true, false}));
    auto errors = Lines(engine::LogType::Error);
    // One error for each of the three refused calls, so errors[0] belongs to the LogEvent with the
    // int.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].text.find("NoSuchMethodError: no static method LogEvent(String,int)void"), std::string::npos)
        << errors[0].text;
}

TEST_F(SimulatedNativeSdkTest, UserPropertiesFollowTheirCalls) {
    JavaClass events(SimulatedNativeSdk::EVENT_HELPER);
    events.CallStatic("user_set", std::string(R"({"level":5})"));
    // level already has a value, so user_setOnce leaves it at 5. The next call sets "first"
    // because that key is new.
    events.CallStatic("user_setOnce", std::string(R"({"level":9})"));
    events.CallStatic("user_setOnce", std::string(R"({"first":"home"})"));
    // Adding to a property that does not exist yet starts from zero: 2.5, then 2.5 + 1.0 = 3.5.
    events.CallStatic("user_add", std::string("coins"), 2.5f);
    events.CallStatic("user_add", std::string("coins"), 1.0f);
    // The first append creates the list, even though a single text is sent; the second adds to its
    // end.
    events.CallStatic("user_append", std::string(R"({"guns":"m4"})"));
    events.CallStatic("user_append", std::string(R"({"guns":"awp"})"));
    EXPECT_EQ(sdk->userProperties(), Json::parse(R"({"level":5,"first":"home","coins":3.5,"guns":["m4","awp"]})"));
    (void)events.CallStatic<std::string>("user_unset", std::vector<std::string>{"level", "coins"});
    EXPECT_EQ(sdk->userProperties(), Json::parse(R"({"first":"home","guns":["m4","awp"]})"));
    // Removes all that is left, where user_unset took away just the named keys.
    events.CallStatic("user_delete");
    EXPECT_TRUE(sdk->userProperties().empty());
}

TEST_F(SimulatedNativeSdkTest, AnswersWaitingForAnEngineThatIsGoneAreNotDeliveredToTheNextOne) {
    MakeReceiver();
    ads.CallStatic("LoadBannerAd", std::string("B"));
    // The answer is waiting and no frame has run, so the first engine goes away without having
    // delivered it.
    EXPECT_EQ(sdk->pendingMessages().size(), 1u);
    // Destroyed before the next one is built. Assigning directly would construct the new engine
    // while the old one still existed.
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>(Settings());
    // The first receiver went with its scene. The new one has the same name, so a left-over answer
    // would reach it if it were still sent.
    auto* receiver = MakeReceiver();
    ads.CallStatic("LoadInterAd", std::string("I"));
    Frames(3);
    EXPECT_EQ(Texts(receiver), (std::vector<std::string>{"ZavAdMsg%interstitialAd%OnAdLoaded%I"}));
}

TEST_F(SimulatedNativeSdkTest, AnAnswerWithoutReceiverIsDroppedWithAWarning) {
    ads.CallStatic("LoadBannerAd", std::string("B"));
    Frames(2);
    // The message is taken off the queue, not kept for a receiver that might be created later.
    EXPECT_TRUE(sdk->pendingMessages().empty());
    auto warnings = Lines(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].text.find("NativeReceiver"), std::string::npos);
}

}  // namespace
