#pragma once
// Whether the screen has a notch, quitting the native way, and a device id; forwarded to the
// platform implementation chosen by the build (AndroidNativeToolMgr in the device build).
#include <memory>
#include <string>

#include "sdk/NativeTool/INativeToolMgr.h"

namespace ZavSDK::Scripts::NativeTool::Mgr {

class NativeToolMgr {
public:
    static NativeToolMgr INSTANCE;
    static std::shared_ptr<INativeToolMgr> MGR;
    static std::shared_ptr<INativeToolMgr> MakePlatformToolMgr();
    // The platform implementation made anew (one of the process-wide resets, util/ProcessWide.h).
    static void ResetForNewProcess() { MGR = MakePlatformToolMgr(); }

    void Init();
    bool IsNotchScreen();
    void DoQuitApplication();
    std::string GetDevicesId();

private:
    static std::shared_ptr<INativeToolMgr> Mgr();
};

}  // namespace ZavSDK::Scripts::NativeTool::Mgr
