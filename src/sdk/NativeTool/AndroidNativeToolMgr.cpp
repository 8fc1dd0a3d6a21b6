/*
 * Forwards device requests to the Java object that Init fetches. Each operation asks Ready first
 * and, without a valid object, gives false, empty text or no action.
 */
#include "sdk/NativeTool/AndroidNativeToolMgr.h"

#include "sdk/Utils/ZavLogger.h"

namespace ZavSDK::Scripts::NativeTool::Mgr {

using Utils::ZavLogger;

void AndroidNativeToolMgr::Init() {
    jc_.emplace(CLASS_NAME);
    jo_ = jc_->GetStaticInstance();
}

bool AndroidNativeToolMgr::Ready(const char* operation) const {
    // Tests the object itself, so an Init that obtained no valid object is logged the same way.
    if (jo_.valid()) return true;
    ZavLogger::LogErrorFormat("ZavSDK NativeToolMgr ===> {0} before Init", operation);
    return false;
}

bool AndroidNativeToolMgr::IsNotchScreen() { return Ready("IsNotchScreen") && jo_.Call<bool>("IsNotchScreen"); }

void AndroidNativeToolMgr::DoQuitApplication() {
    if (Ready("DoQuitApplication")) jo_.Call("DoKillApp");
}

std::string AndroidNativeToolMgr::GetDevicesId() {
    return Ready("GetDevicesId") ? jo_.Call<std::string>("GetDevicesId") : std::string();
}

}  // namespace ZavSDK::Scripts::NativeTool::Mgr
