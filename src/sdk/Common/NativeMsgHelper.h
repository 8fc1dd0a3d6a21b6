#pragma once
// The kinds of message the native side sends back, by the name in their first field.
#include <string>

namespace ZavSDK::Scripts::Common {

enum class NativeMsgType { INVALID = 0, AD = 1, LOGIN = 2, ANTI_ADDICTION = 3 };

struct NativeMsgHelper {
    static inline const std::string NATIVE_AD_MSG = "ZavAdMsg";
    static inline const std::string NATIVE_LOGIN_MSG = "ZavLoginMsg";
    static inline const std::string NATIVE_ANTI_MSG = "ZavAntiMsg";

    // Exact, case-sensitive: "ZavAdMsg" AD, "ZavLoginMsg" LOGIN, "ZavAntiMsg" ANTI_ADDICTION,
    // anything else INVALID.
    static NativeMsgType GetMsgType(const std::string& msg);
};

}  // namespace ZavSDK::Scripts::Common
