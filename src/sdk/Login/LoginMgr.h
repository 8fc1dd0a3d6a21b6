#pragma once
// Signs the player in and out through outside account providers (Facebook, Google, Twitter)
// handled by the native login library, answers questions about the signed-in user, and
// delivers each sign-in result to the listeners in ON_LOGIN_RESULT. The native side owns the
// sign-in state; nothing of it is kept here.
#include <memory>
#include <string>

#include "sdk/Login/ILoginMgr.h"
#include "sdk/Login/SignCallBackMsg.h"
#include "sdk/Utils/ZavDelegate.h"

namespace ZavSDK::Scripts::Login::Mgr {

using Model::SignCallBackMsg;

// A sign-in listener; the message is null when its JSON did not parse.
using ZavLoginResultDelegate = Utils::ZavDelegate<const SignCallBackMsg*>;
using ZavLoginResultDelegateList = Utils::ZavDelegateList<const SignCallBackMsg*>;

class LoginMgr {
public:
    static LoginMgr INSTANCE;
    // AndroidLoginMgr in the device build, EditorLoginMgr in the editor, iOSLoginMgr on iOS.
    static std::shared_ptr<ILoginMgr> MGR;
    static std::shared_ptr<ILoginMgr> MakePlatformLoginMgr();
    // The platform implementation made anew and no listeners (one of the process-wide resets,
    // util/ProcessWide.h).
    static void ResetForNewProcess();
    // The sign-in listeners; add and remove them here directly.
    static inline ZavLoginResultDelegateList ON_LOGIN_RESULT;

    // DoInit with the providers FACEBOOK, GOOGLE, TWITTER in this order and no Google server
    // client id.
    void Init();
    void DoInit(const ZavLoginInitConfig& config);
    void DoLogin(ZavLoginTypeEnum type);
    void DoLogout(ZavLoginTypeEnum type);
    bool IsLogin(ZavLoginTypeEnum type);
    std::string GetAssetToken(ZavLoginTypeEnum type);
    std::string GetUserId(ZavLoginTypeEnum type);
    std::string GetUserName(ZavLoginTypeEnum type);
    std::string GetPhotoUrl(ZavLoginTypeEnum type);

    // Every login message, from the receiver: logged without its token, then handed to the
    // listeners (null when it did not parse).
    static void OnNativeCallBack(const SignCallBackMsg* msg);

private:
    static std::shared_ptr<ILoginMgr> Mgr();
};

}  // namespace ZavSDK::Scripts::Login::Mgr
