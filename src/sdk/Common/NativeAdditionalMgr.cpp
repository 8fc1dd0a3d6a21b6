#include "sdk/Common/NativeAdditionalMgr.h"

#include "engine/device/JavaClass.h"
#include "sdk/Utils/ZavLogger.h"

namespace ZavSDK::Scripts::Common {

NativeAdditionalMgr NativeAdditionalMgr::INSTANCE;

void NativeAdditionalMgr::SetMaxUserId(const std::string& userId) {
    if (userId.empty()) Utils::ZavLogger::LogWarning("ZavSDK ===> SetMaxUserId Is Null!");
#if defined(VANTAGE_SDK_PLATFORM_ANDROID)
    engine::JavaClass(CLASS_NAME).CallStatic("SetUserId", userId);
#else
    // Outside the device build there is no native side to tell.
    Utils::ZavLogger::LogFormat("ZavSDK NativeAdditionalMgr ===> SetMaxUserId: {0}", userId);
#endif
}

}  // namespace ZavSDK::Scripts::Common
