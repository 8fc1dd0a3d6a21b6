/*
 * Translates display names into layers and layers into flag bits, the two steps behind the enable
 * queries.
 */
#include "sdk/Integration/SDKConstants.h"

#include <cmath>

namespace ZavSDK::Scripts::Integration::SDKConfig {

int SDKLoginConstantHelper::GetSDKNameLayer(const std::string& name) {
    if (name == SDKLoginConstant::FACEBOOK) return 1;
    if (name == SDKLoginConstant::GOOGLE) return 2;
    if (name == SDKLoginConstant::TWITTER) return 3;
    // LayerBit turns this -1 into 0, so an unknown name reads as switched off.
    return -1;
}

int SDKNameConstantHelper::GetSDKNameLayer(const std::string& name) {
    if (name == SDKNameConstant::RE_YUN) return 1;
    if (name == SDKNameConstant::DEEP_CONVERSION) return 2;
    if (name == SDKNameConstant::APP_FLYER) return 3;
    if (name == SDKNameConstant::ANTI_ADDICTION) return 4;
    return -1;
}

// Layers 1, 2, 3 and 4 give 1, 2, 4 and 8.
int LayerBit(int layer) {
    // 2^-2 = 0.25 and 2^-1 = 0.5 truncate to 0: an unknown name tests no bit at all.
    return static_cast<int>(std::pow(2.0, layer - 1));
}

}  // namespace ZavSDK::Scripts::Integration::SDKConfig
