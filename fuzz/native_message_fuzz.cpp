// Messages from the native SDK as the receiver gets them ("Kind%field%field..."), delivered to the
// real ad, sign-in and anti-addiction managers, whose extra fields carry JSON.
#include <string>

#include "FuzzSupport.h"
#include "engine/core/Engine.h"
#include "sdk/Common/NativeReceiver.h"
#include "sdk/Utils/JsonUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SharedEngine();
    std::string msg(fuzz::Text(data, size));
    ZavSDK::Scripts::Common::NativeReceiver::instance()->OnNativeCallBack(msg);
    ZavSDK::Scripts::Utils::JsonUtil::MaskTokens(msg);
    return 0;
}
