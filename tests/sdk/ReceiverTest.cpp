// NativeReceiver: message splitting and dispatch by kind, the field rules, its log lines, and
// its single instance.
#include <gtest/gtest.h>

#include "SdkFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "sdk/Common/NativeMsgHelper.h"

using namespace ZavSDK::Scripts;
using Common::NativeMsgHandlers;
using Common::NativeMsgHelper;
using Common::NativeMsgType;
using Common::NativeReceiver;
using AntiAddiction::Constants::AntiEventType;
using engine::LogType;

namespace {

// Names are compared whole, without trimming or case folding: one trailing space is enough to make
// "ZavAdMsg " INVALID.
TEST(NativeMsgHelperTest, TypeNamesAreExactAndCaseSensitive) {
    const std::pair<const char*, NativeMsgType> cases[] = {
        {"ZavAdMsg", NativeMsgType::AD},        {"ZavLoginMsg", NativeMsgType::LOGIN},
        {"ZavAntiMsg", NativeMsgType::ANTI_ADDICTION}, {"zavadmsg", NativeMsgType::INVALID},
        {"ZavAdMsg ", NativeMsgType::INVALID},  {"", NativeMsgType::INVALID},
    };
    for (auto& [name, type] : cases) EXPECT_EQ(NativeMsgHelper::GetMsgType(name), type) << name;
}

TEST(NativeReceiverSplit, EveryPercentSplitsAndEmptyFieldsCount) {
    // The number of fields is the number of percent signs plus one, so even empty text gives one
    // field. "a%%b%" has three signs and gives four fields, the second and the last of them empty.
    // The minimum field counts in the dispatch cases below build on this.
    EXPECT_EQ(NativeReceiver::Split(""), (std::vector<std::string>{""}));
    EXPECT_EQ(NativeReceiver::Split("a%%b%"), (std::vector<std::string>{"a", "", "b", ""}));
}

// Replaces the three message handlers with recorders that flatten a delivery into one text with
// bars, so that a test can compare plain strings. The recorders capture this fixture, and the
// ResetSdk in SdkTest::TearDown clears them before the fixture is destroyed.
class ReceiverTest : public vtest::SdkTest {
protected:
    void SetUp() override {
        // Must run first: its ResetSdk sets the handlers to null and would wipe recorders
        // installed earlier.
        SdkTest::SetUp();
        NativeMsgHandlers::onAdEvent = [this](const std::string& a, const std::string& e, const std::string& p,
                                              const std::string& x) { delivered.push_back("ad|" + a + "|" + e + "|" + p + "|" + x); };
        // An absent optional is recorded as its own text, so that a login message that could not
        // be read differs from one that was not delivered.
        NativeMsgHandlers::onLoginMsg = [this](const std::optional<Login::Model::SignCallBackMsg>& m) {
            delivered.push_back(m ? "login|" + std::to_string(m->type) + "|" + (m->state ? "true" : "false") + "|" +
                                        std::to_string(m->errorCode) + "|" + m->errorMsg
                                  : "login|absent");
        };
        NativeMsgHandlers::onAntiEvent = [this](AntiEventType t, const std::string& x) {
            delivered.push_back("anti|" + std::to_string(static_cast<int>(t)) + "|" + x);
        };
        // The first call makes the receiver. The lines logged up to then are dropped, so that
        // tests can count theirs from zero.
        receiver = NativeReceiver::instance();
        ClearLines();
    }
    std::vector<std::string> delivered;
    // Not owned here: the engine's object holds the component, and the pointer dangles once that
    // object is destroyed.
    NativeReceiver* receiver = nullptr;
};

TEST_F(ReceiverTest, MessagesAreDispatchedByKindWithTheirFieldRules) {
    struct Case {
        std::string msg;
        std::vector<std::string> delivered;
    };
    // An ad message needs four fields: "ZavAdMsg%rewardAd%OnAdRewarded" has three and is dropped,
    // while "ZavAdMsg%%%" has four, three of them empty, and is delivered. A fifth field is passed
    // on as the extra text and later ones are ignored. Anti and login messages need two fields. An
    // unknown anti event name is still delivered, as event 0, and a login text that is empty or
    // not JSON is delivered as absent.
    const Case cases[] = {
        {"ZavAdMsg%rewardAd%OnAdRewarded%REWARD_AD_REVIVAL_REPLAY", {"ad|rewardAd|OnAdRewarded|REWARD_AD_REVIVAL_REPLAY|"}},
        {"ZavAdMsg%rewardAd%OnAdRewarded", {}},
        {R"(ZavAdMsg%rewardAd%OnAdLoadFailed%P%{"code":3,"msg":"x"})", {R"(ad|rewardAd|OnAdLoadFailed|P|{"code":3,"msg":"x"})"}},
        {"ZavAdMsg%bannerAd%OnAdShowed%P%extra%ignored%too", {"ad|bannerAd|OnAdShowed|P|extra"}},
        {"ZavAdMsg%%%", {"ad||||"}},
        {"ZavAntiMsg%ON_USER_LOGIN", {"anti|1|"}},
        {"ZavAntiMsg", {}},
        {R"(ZavAntiMsg%ON_PROCESS_COMPLETE%{"uid":"u","isAdult":true})", {R"(anti|3|{"uid":"u","isAdult":true})"}},
        {"ZavAntiMsg%on_user_login%x", {"anti|0|x"}},
        {R"(ZavLoginMsg%{"type":2,"state":false,"token":"","errorCode":7,"errorMsg":"denied"})", {"login|2|false|7|denied"}},
        {"ZavLoginMsg%{not json", {"login|absent"}},
        {"ZavLoginMsg%", {"login|absent"}},
        {"ZavLoginMsg", {}},
        {"zavadmsg%rewardAd%OnAdRewarded%P", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // Starts each case from nothing; otherwise a dropped message would be compared with the
        // deliveries of the case before it.
        delivered.clear();
        receiver->OnNativeCallBack(c.msg);
        EXPECT_EQ(delivered, c.delivered) << c.msg;
    }
}

TEST_F(ReceiverTest, EveryMessageIsLoggedAndOnesOfNoKnownTypeAreLoggedAsInvalid) {
    receiver->OnNativeCallBack("ZavAdMsg%rewardAd");  // too few fields: dropped without a word more
    receiver->OnNativeCallBack("zavadmsg%a%b%c");
    receiver->OnNativeCallBack("");
    // Two lines for a message of unknown type, the raw one and the INVALID one, but a single line
    // for a known type with too few fields: 1 + 2 + 2 = 5. Empty text counts as an unknown type.
    EXPECT_EQ(Lines(), (std::vector<vtest::LoggedLine>{
                           {LogType::Warning, "ZavSDK NativeReceiver ====> OnNativeCallBack Msg: ZavAdMsg%rewardAd"},
                           {LogType::Warning, "ZavSDK NativeReceiver ====> OnNativeCallBack Msg: zavadmsg%a%b%c"},
                           {LogType::Warning, "ZavSDK NativeReceiver ====> OnNativeCallBack: INVALID Msg: zavadmsg%a%b%c"},
                           {LogType::Warning, "ZavSDK NativeReceiver ====> OnNativeCallBack Msg: "},
                           {LogType::Warning, "ZavSDK NativeReceiver ====> OnNativeCallBack: INVALID Msg: "},
                       }));
}

TEST_F(ReceiverTest, WithTheLogSwitchOffNothingIsLogged) {
    Integration::SDKConfig::NativeConfig::LOG_ENABLE = false;
    receiver->OnNativeCallBack("zavadmsg%a%b%c");
    receiver->OnNativeCallBack("ZavLoginMsg%{not json");
    receiver->OnNativeCallBack("ZavAdMsg%rewardAd%OnAdRewarded%P");
    EXPECT_TRUE(Lines().empty());
    // The switch silences the log, not the dispatch. The unknown type delivers nothing, the broken
    // login message is delivered as absent and the ad message as usual, which makes 2.
    EXPECT_EQ(delivered.size(), 2u);
}

TEST_F(ReceiverTest, SignInTokensNeverReachTheLog) {
    receiver->OnNativeCallBack(R"(ZavLoginMsg%{"type":1,"state":true,"token":"SECRET-TOKEN","errorCode":0,"errorMsg":""})");
    // This text and the next are not valid JSON: "tru" is no literal and \q is no escape. The
    // token must stay out of the log even when the message cannot be parsed, so hiding it may not
    // depend on a successful parse.
    receiver->OnNativeCallBack(R"(ZavLoginMsg%{"type":1,"token":"SECRET-TOKEN","state":tru})");
    receiver->OnNativeCallBack(R"(ZavLoginMsg%{"type":1,"token":"SECRET-\qTOKEN"})");
    // Keeps the loop below from passing merely because nothing was logged.
    ASSERT_GE(Lines().size(), 5u);
    // Searches for "TOKEN" and not for the whole value, because the third message has \q in the
    // middle of it and a search for the full text would miss that one.
    for (auto& l : Lines()) EXPECT_EQ(l.text.find("TOKEN"), std::string::npos) << l.text;
    // The token's key stays in the logged text with an empty value, so the line still shows the
    // shape of the message.
    EXPECT_EQ(Lines()[0].text,
              R"(ZavSDK NativeReceiver ====> OnNativeCallBack Msg: ZavLoginMsg%{"type":1,"state":true,"token":"","errorCode":0,"errorMsg":""})");
    EXPECT_EQ(delivered[0], "login|1|true|0|");
}

TEST_F(ReceiverTest, AListenerThatThrowsDoesNotStopTheGame) {
    // The generic parameter pack lets one lambda fit the handler's signature without naming its
    // four texts.
    NativeMsgHandlers::onAdEvent = [](auto&&...) { throw std::runtime_error("listener broke"); };
    EXPECT_NO_THROW(receiver->OnNativeCallBack("ZavAdMsg%rewardAd%OnAdRewarded%P"));
    bool reported = false;
    // Either an Exception line or a line carrying the thrown text will do, so the wording and
    // level of the report may change without breaking this test.
    for (auto& l : Lines()) reported |= l.type == LogType::Exception || l.text.find("listener broke") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(ReceiverTest, TheNativeSideReachesItByName) {
    // The object name and the method name are a contract with the native side, which knows only
    // these texts; renaming either one breaks the delivery.
    EXPECT_TRUE(engine_->SendMessageTo("NativeReceiver", "OnNativeCallBack", "ZavAntiMsg%ON_USER_VERIFIED%{}"));
    EXPECT_EQ(delivered, (std::vector<std::string>{"anti|2|{}"}));
}

TEST_F(ReceiverTest, OneReceiverSurvivesSceneLoadsAndASecondOneRemovesItself) {
    EXPECT_EQ(NativeReceiver::instance(), receiver);
    EXPECT_EQ(receiver->gameObject()->name(), "NativeReceiver");
    // Belonging to the persistent scene is what keeps the receiver alive when other scenes are
    // loaded.
    EXPECT_EQ(receiver->gameObject()->scene(), engine_->persistentScene());

    auto* second = engine::GameObject::Create("Placed")->AddComponent<NativeReceiver>();
    // Held as a Ref because it is looked at after the object has been destroyed: a Ref then tests
    // false, while the raw pointer second would dangle.
    engine::Ref<engine::GameObject> secondObject = second->gameObject();
    // Until it is gone, a message reaching the second one still goes to the first.
    EXPECT_TRUE(secondObject->SendMessage("OnNativeCallBack", "ZavAntiMsg%ON_USER_LOGIN"));
    // Exactly one delivery: the message is handed on to the first receiver and not handled by
    // both.
    EXPECT_EQ(delivered.size(), 1u);
    // The second receiver is gone only after a frame has run, which is why the message above could
    // still reach it.
    Frames(1);
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(NativeReceiver::INSTANCE.get(), receiver);

    engine::Object::Destroy(receiver->gameObject());
    Frames(1);
    // INSTANCE empties when its object is destroyed, so instance() can tell that a new receiver is
    // needed.
    EXPECT_FALSE(NativeReceiver::INSTANCE);
    EXPECT_NE(NativeReceiver::instance(), nullptr);  // made again on next use
}

}  // namespace
