#pragma once
// Native tools on iOS: no notch, the engine's quit, and no device id (the iOS tool library's
// calls are not part of this build).
#include "sdk/NativeTool/INativeToolMgr.h"

namespace ZavSDK::Scripts::NativeTool::Mgr {

class iOSNativeToolMgr final : public INativeToolMgr {
public:
    void Init() override {}
    bool IsNotchScreen() override { return false; }
    void DoQuitApplication() override;
    std::string GetDevicesId() override { return ""; }
};

}  // namespace ZavSDK::Scripts::NativeTool::Mgr
