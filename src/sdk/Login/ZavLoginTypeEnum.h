#pragma once
// The outside account providers of the native login library.
#include <cstdint>

namespace ZavSDK::Scripts::Login::Enum {

enum class ZavLoginTypeEnum : int32_t { DEFAULT = 0, FACEBOOK = 1, GOOGLE = 2, TWITTER = 3 };

// Enumerator name ("FACEBOOK"); a value outside the enumeration shows as its number.
const char* ToName(ZavLoginTypeEnum type);

}  // namespace ZavSDK::Scripts::Login::Enum
