#pragma once
// What a platform's login library does. DoInit comes first; sign-in results come back as
// login messages (LoginMgr::OnNativeCallBack), not as results.
#include <string>

#include "sdk/Login/ZavLoginInitConfig.h"
#include "sdk/Login/ZavLoginTypeEnum.h"

namespace ZavSDK::Scripts::Login::Mgr {

using Enum::ZavLoginTypeEnum;
using Model::ZavLoginInitConfig;

class ILoginMgr {
public:
    virtual ~ILoginMgr() = default;
    virtual void DoInit(const ZavLoginInitConfig& config) = 0;
    virtual void DoLogin(ZavLoginTypeEnum type) = 0;
    virtual void DoLogout(ZavLoginTypeEnum type) = 0;
    virtual bool IsLogin(ZavLoginTypeEnum type) = 0;
    virtual std::string GetAssetToken(ZavLoginTypeEnum type) = 0;
    virtual std::string GetUserId(ZavLoginTypeEnum type) = 0;
    virtual std::string GetUserName(ZavLoginTypeEnum type) = 0;
    virtual std::string GetPhotoUrl(ZavLoginTypeEnum type) = 0;
};

}  // namespace ZavSDK::Scripts::Login::Mgr
