/*
 * Keeps one shared platform object behind static state and forwards each sign-in call to it, while
 * results travel the other way through OnNativeCallBack to the static listener list. The build's
 * platform macro decides which implementation is made. Callers run Init or DoInit before signing
 * in, since nothing here starts the library by itself. A reset swaps the object and drops the
 * listeners, so both steps have to be repeated afterwards.
 */
#include "sdk/Login/LoginMgr.h"

#include "sdk/Login/AndroidLoginMgr.h"
#include "sdk/Login/EditorLoginMgr.h"
#include "sdk/Utils/JsonUtil.h"
#include "sdk/Utils/ZavLogger.h"
#include "util/ProcessWide.h"

namespace ZavSDK::Scripts::Login::Mgr {

using Utils::JsonUtil;
using Utils::ZavLogger;

std::shared_ptr<ILoginMgr> LoginMgr::MakePlatformLoginMgr() {
#if defined(VANTAGE_SDK_PLATFORM_ANDROID)
    return std::make_shared<AndroidLoginMgr>();
#elif defined(VANTAGE_SDK_PLATFORM_IOS)
    return std::make_shared<iOSLoginMgr>();
#else
    return std::make_shared<EditorLoginMgr>();
#endif
}

LoginMgr LoginMgr::INSTANCE;
std::shared_ptr<ILoginMgr> LoginMgr::MGR = LoginMgr::MakePlatformLoginMgr();

void LoginMgr::ResetForNewProcess() {
    MGR = MakePlatformLoginMgr();
    ON_LOGIN_RESULT.Clear();
    // JC and JO are static members of AndroidLoginMgr, so making a new object above leaves them as
    // they were; they have to be cleared separately.
    AndroidLoginMgr::JC.reset();
    AndroidLoginMgr::JO = {};
}

std::shared_ptr<ILoginMgr> LoginMgr::Mgr() {
    // The returned copy shares ownership, so the implementation stays alive until the forwarded
    // call ends even if MGR is replaced meanwhile. An emptied MGR is refilled here.
    auto mgr = MGR;
    return mgr ? mgr : (MGR = MakePlatformLoginMgr());
}

void LoginMgr::Init() {
    ZavLoginInitConfig config;
    config.loginTypeList = {ZavLoginTypeEnum::FACEBOOK, ZavLoginTypeEnum::GOOGLE, ZavLoginTypeEnum::TWITTER};
    DoInit(config);
}

void LoginMgr::DoInit(const ZavLoginInitConfig& config) { Mgr()->DoInit(config); }
void LoginMgr::DoLogin(ZavLoginTypeEnum type) { Mgr()->DoLogin(type); }
void LoginMgr::DoLogout(ZavLoginTypeEnum type) { Mgr()->DoLogout(type); }
bool LoginMgr::IsLogin(ZavLoginTypeEnum type) { return Mgr()->IsLogin(type); }
std::string LoginMgr::GetAssetToken(ZavLoginTypeEnum type) { return Mgr()->GetAssetToken(type); }
std::string LoginMgr::GetUserId(ZavLoginTypeEnum type) { return Mgr()->GetUserId(type); }
std::string LoginMgr::GetUserName(ZavLoginTypeEnum type) { return Mgr()->GetUserName(type); }
std::string LoginMgr::GetPhotoUrl(ZavLoginTypeEnum type) { return Mgr()->GetPhotoUrl(type); }

void LoginMgr::OnNativeCallBack(const SignCallBackMsg* msg) {
    std::string shown;
    if (msg) {
        // The token is the player's credential: the log gets the message without it.
        SignCallBackMsg withoutToken = *msg;
        withoutToken.token.clear();
        shown = JsonUtil::ToString(withoutToken);
    }
    ZavLogger::Log("OnSignCallBack = " + shown);
    // Listeners receive the original message with its token, or null, in which case the log line
    // above ends after the equals sign.
    if (!ON_LOGIN_RESULT.empty()) ON_LOGIN_RESULT.Invoke(msg);
}

}  // namespace ZavSDK::Scripts::Login::Mgr

// Reset between engines in one process (util/ProcessWide.h).
namespace {
[[maybe_unused]] const bool kProcessWideReset =
    Framework::Utilities::ProcessWide::Register("LoginMgr", &ZavSDK::Scripts::Login::Mgr::LoginMgr::ResetForNewProcess);
}  // namespace
