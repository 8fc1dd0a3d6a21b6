#pragma once
// The native tool library "com.wuxo.unitool.NativeToolMgr", through its INSTANCE object.
#include <optional>

#include "engine/device/JavaClass.h"
#include "sdk/NativeTool/INativeToolMgr.h"

namespace ZavSDK::Scripts::NativeTool::Mgr {

class AndroidNativeToolMgr final : public INativeToolMgr {
public:
    static constexpr const char* CLASS_NAME = "com.wuxo.unitool.NativeToolMgr";

    // Makes the Java class (JC) and fetches the object in its static field INSTANCE (JO).
    void Init() override;
    bool IsNotchScreen() override;
    void DoQuitApplication() override;
    std::string GetDevicesId() override;

    const std::optional<engine::JavaClass>& JC() const { return jc_; }
    const engine::JavaObject& JO() const { return jo_; }

private:
    // Calls before Init are a caller's mistake; they are logged and answered empty.
    bool Ready(const char* operation) const;

    std::optional<engine::JavaClass> jc_;
    engine::JavaObject jo_;
};

}  // namespace ZavSDK::Scripts::NativeTool::Mgr
