/*
 * Sorts a native message by its first field into the kind NativeReceiver switches on; a new kind
 * needs a test here and a case there.
 */
#include "sdk/Common/NativeMsgHelper.h"

namespace ZavSDK::Scripts::Common {

NativeMsgType NativeMsgHelper::GetMsgType(const std::string& msg) {
    if (msg == NATIVE_AD_MSG) return NativeMsgType::AD;
    if (msg == NATIVE_LOGIN_MSG) return NativeMsgType::LOGIN;
    if (msg == NATIVE_ANTI_MSG) return NativeMsgType::ANTI_ADDICTION;
    return NativeMsgType::INVALID;
}

}  // namespace ZavSDK::Scripts::Common
