#pragma once
// Login where there is no native login library: the editor, and iOS (whose native calls are
// not part of this build). Nothing happens; nobody is ever signed in.
#include "sdk/Login/ILoginMgr.h"

namespace ZavSDK::Scripts::Login::Mgr {

class EditorLoginMgr : public ILoginMgr {
public:
    void DoInit(const ZavLoginInitConfig&) override {}
    void DoLogin(ZavLoginTypeEnum) override {}
    void DoLogout(ZavLoginTypeEnum) override {}
    bool IsLogin(ZavLoginTypeEnum) override { return false; }
    std::string GetAssetToken(ZavLoginTypeEnum) override { return ""; }
    std::string GetUserId(ZavLoginTypeEnum) override { return ""; }
    std::string GetUserName(ZavLoginTypeEnum) override { return ""; }
    std::string GetPhotoUrl(ZavLoginTypeEnum) override { return ""; }
};

// The iOS form; it behaves as the editor's until the iOS login bridge is part of the build.
class iOSLoginMgr final : public EditorLoginMgr {};

}  // namespace ZavSDK::Scripts::Login::Mgr
