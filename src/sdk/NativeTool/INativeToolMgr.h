#pragma once
// Device services of the publisher's native tool library.
#include <string>

namespace ZavSDK::Scripts::NativeTool::Mgr {

class INativeToolMgr {
public:
    virtual ~INativeToolMgr() = default;
    virtual void Init() = 0;
    virtual bool IsNotchScreen() = 0;
    virtual void DoQuitApplication() = 0;
    virtual std::string GetDevicesId() = 0;
};

}  // namespace ZavSDK::Scripts::NativeTool::Mgr
