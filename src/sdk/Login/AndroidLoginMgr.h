#pragma once
// Sign-in through the native login library: the object in the static field INSTANCE of
// com.wuxo.login.entity.LoginMgr, fetched by DoInit. The other operations use that object;
// called before DoInit they reach no object, which the Java bridge logs as an error (and the
// result is false or empty text).
#include <optional>

#include "engine/device/JavaClass.h"
#include "sdk/Login/ILoginMgr.h"

namespace ZavSDK::Scripts::Login::Mgr {

class AndroidLoginMgr final : public ILoginMgr {
public:
    static constexpr const char* JAVA_CLASS = "com.wuxo.login.entity.LoginMgr";
    // Both set by DoInit.
    static inline std::optional<engine::JavaClass> JC;
    static inline engine::JavaObject JO;

    void DoInit(const ZavLoginInitConfig& config) override;
    void DoLogin(ZavLoginTypeEnum type) override;
    void DoLogout(ZavLoginTypeEnum type) override;
    bool IsLogin(ZavLoginTypeEnum type) override;
    std::string GetAssetToken(ZavLoginTypeEnum type) override;
    std::string GetUserId(ZavLoginTypeEnum type) override;
    std::string GetUserName(ZavLoginTypeEnum type) override;
    std::string GetPhotoUrl(ZavLoginTypeEnum type) override;
};

}  // namespace ZavSDK::Scripts::Login::Mgr
