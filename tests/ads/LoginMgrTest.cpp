/*
 * Drives the sign-in manager against the simulated native SDK in both directions: operations go
 * out as recorded Java calls, and results come back as "ZavLoginMsg%" text. Init or DoInit has to
 * come first, since it fetches the Java object the other operations are called on. Results enter
 * through NativeReceiver, are parsed into a SignCallBackMsg and go to the ON_LOGIN_RESULT
 * listeners, with a null pointer standing for a message that could not be read. ON_LOGIN_RESULT,
 * MGR and JO are static, so a change to them is seen by whatever else uses the manager.
 */
#include "sdk/Login/LoginMgr.h"

#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "sdk/Login/EditorLoginMgr.h"

namespace ads_test {
namespace {

using ZavSDK::Scripts::Common::NativeReceiver;
using ZavSDK::Scripts::Login::Enum::ZavLoginTypeEnum;
using ZavSDK::Scripts::Login::Mgr::AndroidLoginMgr;
using ZavSDK::Scripts::Login::Mgr::EditorLoginMgr;
using ZavSDK::Scripts::Login::Mgr::iOSLoginMgr;
using ZavSDK::Scripts::Login::Mgr::LoginMgr;
using ZavSDK::Scripts::Login::Mgr::ZavLoginResultDelegate;
using ZavSDK::Scripts::Login::Model::SignCallBackMsg;
using ZavSDK::Scripts::Login::Model::ZavLoginInitConfig;

// Sign-in results as the listeners saw them ("absent" for a message that did not parse).
struct Results {
    // Holds copies, so a test can look at a message after the listener call has ended. A null
    // pointer is stored as nullopt and therefore still counts in size().
    std::vector<std::optional<SignCallBackMsg>> got;
    // The delegate captures this, so the Results object has to stay alive and in place for as long
    // as messages can reach the delegate.
    ZavLoginResultDelegate Listener() {
        return ZavLoginResultDelegate([this](const SignCallBackMsg* m) {
            got.push_back(m ? std::optional<SignCallBackMsg>(*m) : std::nullopt);
        });
    }
};

class LoginMgrTest : public AdsTest {};

TEST_F(LoginMgrTest, InitFetchesTheInstanceAndSendsTheListInOrder) {
    LoginMgr::INSTANCE.Init();
    auto calls = Sdk().calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].call.className, "com.wuxo.login.entity.LoginMgr");
    EXPECT_TRUE(calls[0].call.onInstance);
    EXPECT_EQ(calls[0].call.method, "DoInit");
    ASSERT_EQ(calls[0].call.args.size(), 1u);
    // Init takes no configuration, so this JSON shows the defaults: types 1, 2 and 3 in that
    // order, and an unset client id written as null instead of being left out.
    EXPECT_EQ(std::get<std::string>(calls[0].call.args[0]), R"({"loginTypeList":[1,2,3],"googleServerClientId":null})");
    EXPECT_TRUE(AndroidLoginMgr::JO.valid());
}

TEST_F(LoginMgrTest, TheOtherOperationsUseTheFetchedObject) {
    LoginMgr& login = LoginMgr::INSTANCE;
    ZavLoginInitConfig config;
    config.loginTypeList = {ZavLoginTypeEnum::GOOGLE};
    config.googleServerClientId = "client-1";
    login.DoInit(config);
    EXPECT_EQ(std::get<std::string>(Sdk().calls()[0].call.args[0]),
              R"({"loginTypeList":[2],"googleServerClientId":"client-1"})");
    // The receiver is made before the login so that something is there to take the answer during
    // the frames that follow.
    NativeReceiver::instance();
    login.DoLogin(ZavLoginTypeEnum::GOOGLE);
    Frames(2);
    EXPECT_TRUE(login.IsLogin(ZavLoginTypeEnum::GOOGLE));
    EXPECT_FALSE(login.IsLogin(ZavLoginTypeEnum::FACEBOOK));
    EXPECT_FALSE(login.GetAssetToken(ZavLoginTypeEnum::GOOGLE).empty());
    EXPECT_FALSE(login.GetUserId(ZavLoginTypeEnum::GOOGLE).empty());
    EXPECT_EQ(login.GetUserName(ZavLoginTypeEnum::GOOGLE), "Simulated Player");
    EXPECT_EQ(login.GetPhotoUrl(ZavLoginTypeEnum::GOOGLE), "");
    login.DoLogout(ZavLoginTypeEnum::GOOGLE);
    EXPECT_FALSE(login.IsLogin(ZavLoginTypeEnum::GOOGLE));
    for (const auto& r : Sdk().calls()) {
        EXPECT_TRUE(r.taken) << r.call.method;
        EXPECT_TRUE(r.call.onInstance) << r.call.method;
        // DoInit is left out because its argument is the JSON string; std::get<int32_t> on it
        // would throw.
        if (r.call.method != "DoInit") {
            ASSERT_EQ(r.call.args.size(), 1u);
            int32_t type = std::get<int32_t>(r.call.args[0]);  // the type as a 32-bit int
            // Google is 2 and is the type used throughout. The one exception is the IsLogin query
            // for Facebook above, which sends 1.
            EXPECT_TRUE(type == 2 || (r.call.method == "IsLogin" && type == 1)) << r.call.method;
        }
    }
}

TEST_F(LoginMgrTest, OperationsBeforeInitAreLoggedAndGiveEmptyResults) {
    EXPECT_FALSE(LoginMgr::INSTANCE.IsLogin(ZavLoginTypeEnum::FACEBOOK));
    EXPECT_EQ(LoginMgr::INSTANCE.GetAssetToken(ZavLoginTypeEnum::FACEBOOK), "");
    LoginMgr::INSTANCE.DoLogin(ZavLoginTypeEnum::FACEBOOK);
    EXPECT_TRUE(Sdk().calls().empty());
    // Three operations ran without the fetched object, so at least three lines are due; the lower
    // bound leaves room for an operation that logs more than once.
    EXPECT_GE(log->Count("called on an empty Java object"), 3);
}

TEST_F(LoginMgrTest, AFailedSignInReachesTheListenersUnchanged) {
    Results results;
    LoginMgr::ON_LOGIN_RESULT += results.Listener();
    // Handing the text straight to the receiver goes around the SDK's message queue, so the
    // listener has already run when the call returns and no frames are needed.
    NativeReceiver::instance()->OnNativeCallBack(
        R"(ZavLoginMsg%{"type":2,"state":false,"token":"","errorCode":12501,"errorMsg":"cancelled"})");
    ASSERT_EQ(results.got.size(), 1u);
    ASSERT_TRUE(results.got[0]);
    EXPECT_EQ(results.got[0]->type, 2);
    EXPECT_FALSE(results.got[0]->state);
    EXPECT_EQ(results.got[0]->errorCode, 12501);
    EXPECT_EQ(results.got[0]->errorMsg, "cancelled");
}

TEST_F(LoginMgrTest, AMessageThatDoesNotParseReachesTheListenersAsAbsent) {
    Results results;
    LoginMgr::ON_LOGIN_RESULT.Add(results.Listener());
    auto* receiver = NativeReceiver::instance();
    receiver->OnNativeCallBack("ZavLoginMsg%{not json");
    // This is valid JSON, but type holds text where a number belongs. It fails on conversion
    // instead of syntax and still ends as an absent result.
    receiver->OnNativeCallBack(R"(ZavLoginMsg%{"type":"google"})");
    receiver->OnNativeCallBack("ZavLoginMsg");  // too few fields: dropped
    ASSERT_EQ(results.got.size(), 2u);
    EXPECT_FALSE(results.got[0]);
    EXPECT_FALSE(results.got[1]);
    EXPECT_EQ(log->Count("OnSignCallBack = "), 2);
    // The line for an unreadable message ends after the equals sign: the raw text is not repeated
    // there, because it could hold a token.
    EXPECT_TRUE(log->With("OnSignCallBack = ")[0] == "OnSignCallBack = ");
}

TEST_F(LoginMgrTest, TheTokenNeverReachesALogLine) {
    Results results;
    LoginMgr::ON_LOGIN_RESULT.Add(results.Listener());
    LoginMgr::INSTANCE.Init();
    NativeReceiver::instance();
    LoginMgr::INSTANCE.DoLogin(ZavLoginTypeEnum::FACEBOOK);
    Frames(2);
    ASSERT_EQ(results.got.size(), 1u);
    ASSERT_TRUE(results.got[0]);
    EXPECT_TRUE(results.got[0]->state);
    const std::string token = results.got[0]->token;
    // An empty token would spoil the search below, since find("") matches at position 0 of any
    // line.
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(token, LoginMgr::INSTANCE.GetAssetToken(ZavLoginTypeEnum::FACEBOOK));
    auto lines = log->With("OnSignCallBack = ");
    ASSERT_EQ(lines.size(), 1u);
    // The token is blanked in the logged text alone; the listener above received it in full, so
    // the masking must not touch the message that is delivered.
    EXPECT_EQ(lines[0], R"(OnSignCallBack = {"type":1,"state":true,"token":"","errorCode":0,"errorMsg":""})");
    // Looks through all captured lines, not just the OnSignCallBack one, so the receiver's own
    // line about the incoming message is covered too.
    for (const auto& l : log->lines) EXPECT_EQ(l.text.find(token), std::string::npos) << l.text;

    // A token in a message that does not parse does not leak through the failure line either.
    NativeReceiver::instance()->OnNativeCallBack(R"(ZavLoginMsg%{"type":1,"token":"SECRET-TOKEN-42","state":tru})");
    for (const auto& l : log->lines) EXPECT_EQ(l.text.find("SECRET-TOKEN-42"), std::string::npos) << l.text;
}

TEST_F(LoginMgrTest, ListenersAreAddedAndRemovedDirectly) {
    Results a, b;
    auto la = a.Listener();
    LoginMgr::ON_LOGIN_RESULT += la;
    LoginMgr::ON_LOGIN_RESULT += b.Listener();
    // la is kept in a variable so that -= is given the very delegate += added; a second call to
    // Listener() would build a new one.
    LoginMgr::ON_LOGIN_RESULT -= la;
    SignCallBackMsg msg;
    msg.type = 3;
    // Calls the manager's own entry point with a ready message, so neither the receiver nor the
    // parser takes part.
    LoginMgr::OnNativeCallBack(&msg);
    EXPECT_TRUE(a.got.empty());
    EXPECT_EQ(b.got.size(), 1u);
    LoginMgr::ON_LOGIN_RESULT.Clear();
    EXPECT_NO_THROW(LoginMgr::OnNativeCallBack(nullptr));
}

TEST_F(LoginMgrTest, EditorAndIosFormsSignNobodyIn) {
    // MGR is the implementation INSTANCE forwards to, so replacing it is enough to run the same
    // calls against each form. Both elements are converted to the interface pointer because a
    // braced list in a range-for needs one element type.
    for (auto mgr : {std::shared_ptr<ZavSDK::Scripts::Login::Mgr::ILoginMgr>(std::make_shared<EditorLoginMgr>()),
                     std::shared_ptr<ZavSDK::Scripts::Login::Mgr::ILoginMgr>(std::make_shared<iOSLoginMgr>())}) {
        LoginMgr::MGR = mgr;
        LoginMgr::INSTANCE.Init();
        for (auto type : {ZavLoginTypeEnum::DEFAULT, ZavLoginTypeEnum::FACEBOOK, ZavLoginTypeEnum::GOOGLE,
                          ZavLoginTypeEnum::TWITTER}) {
            LoginMgr::INSTANCE.DoLogin(type);
            EXPECT_FALSE(LoginMgr::INSTANCE.IsLogin(type));
            EXPECT_EQ(LoginMgr::INSTANCE.GetAssetToken(type), "");
            EXPECT_EQ(LoginMgr::INSTANCE.GetUserId(type), "");
            EXPECT_EQ(LoginMgr::INSTANCE.GetUserName(type), "");
            EXPECT_EQ(LoginMgr::INSTANCE.GetPhotoUrl(type), "");
            LoginMgr::INSTANCE.DoLogout(type);
        }
    }
    // Neither form may touch the native SDK, and that includes the Init call.
    EXPECT_TRUE(Sdk().calls().empty());
}

}  // namespace
}  // namespace ads_test
