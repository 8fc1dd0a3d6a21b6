#pragma once
// Networks and further SDKs that the init configuration names.
#include <cstdint>

namespace ZavSDK::Scripts::Integration::SDKEnum {

enum class IntegrationChannelEnum : int32_t { CHINA = 0, OVER_SEA = 1 };
// The ad mediation in use.
enum class IntegrationAdEnum : int32_t { NONE = 0, TOPON = 1, TT_AD = 2, MAX = 3, MIXTURE = 4, ABU = 5 };
enum class SDKLoginEnum : int32_t { DEFAULT = 0, FACEBOOK = 1, GOOGLE = 2, TWITTER = 3 };
enum class SDKNameEnum : int32_t { NONE = 0, RE_YUN = 1, DEEP_CONVERSION = 2, APP_FLYER = 3, ANTI_ADDICTION = 4 };

}  // namespace ZavSDK::Scripts::Integration::SDKEnum
