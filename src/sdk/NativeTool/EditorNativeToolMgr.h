#pragma once
// Native tools in the editor: no notch, the engine's quit, and a device id made once and kept
// in the stored settings under "zav_uuid".
#include "sdk/NativeTool/INativeToolMgr.h"

namespace ZavSDK::Scripts::NativeTool::Mgr {

class EditorNativeToolMgr final : public INativeToolMgr {
public:
    static constexpr const char* UUID_KEY = "zav_uuid";

    void Init() override {}
    bool IsNotchScreen() override { return false; }
    void DoQuitApplication() override;
    std::string GetDevicesId() override;

    // A random GUID in its 36-character text form ("xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx").
    static std::string NewGuid();
};

}  // namespace ZavSDK::Scripts::NativeTool::Mgr
