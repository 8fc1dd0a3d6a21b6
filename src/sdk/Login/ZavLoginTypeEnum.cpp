/*
 * Maps a provider to its enumerator name. The switch has no default, so compilers can warn when a
 * new enumerator lacks a case.
 */
#include "sdk/Login/ZavLoginTypeEnum.h"

namespace ZavSDK::Scripts::Login::Enum {

const char* ToName(ZavLoginTypeEnum type) {
    switch (type) {
        case ZavLoginTypeEnum::DEFAULT: return "DEFAULT";
        case ZavLoginTypeEnum::FACEBOOK: return "FACEBOOK";
        case ZavLoginTypeEnum::GOOGLE: return "GOOGLE";
        case ZavLoginTypeEnum::TWITTER: return "TWITTER";
    }
    return "UNKNOWN";
}

}  // namespace ZavSDK::Scripts::Login::Enum
