#pragma once
// Display names of the login providers and further SDKs, and their bit layers in the enable
// flags of the init configuration (layer n is the bit 2^(n-1); -1 names no bit).
#include <string>

namespace ZavSDK::Scripts::Integration::SDKConfig {

struct SDKLoginConstant {
    static inline const std::string FACEBOOK = "Facebook";
    static inline const std::string GOOGLE = "GOOGLE";
    static inline const std::string TWITTER = "TWITTER";
};

struct SDKLoginConstantHelper {
    // "Facebook" 1, "GOOGLE" 2, "TWITTER" 3, anything else -1 (exact comparison).
    static int GetSDKNameLayer(const std::string& name);
};

struct SDKNameConstant {
    static inline const std::string RE_YUN = "热云";
    static inline const std::string DEEP_CONVERSION = "深度转化";
    static inline const std::string APP_FLYER = "AppFlyer";
    static inline const std::string ANTI_ADDICTION = "防沉迷";
};

struct SDKNameConstantHelper {
    // "热云" 1, "深度转化" 2, "AppFlyer" 3, "防沉迷" 4, anything else -1.
    static int GetSDKNameLayer(const std::string& name);
};

// The bit of a layer: 2^(layer - 1), truncated to an integer, so layer -1 (and 0) is no bit.
int LayerBit(int layer);

}  // namespace ZavSDK::Scripts::Integration::SDKConfig
