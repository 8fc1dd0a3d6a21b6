/*
 * Answers the enable queries of NativeInitData by turning a display name into a layer, the layer
 * into a bit, and testing that bit in the matching flag field.
 */
#include "sdk/Integration/NativeInitData.h"

#include "sdk/Integration/SDKConstants.h"

namespace ZavSDK::Scripts::Integration::SDKConfig {

namespace {
// For GOOGLE the layer is 2 and the bit 2, so flags 3 (1 + 2) give true and flags 5 (1 + 4) give
// false. An unknown name gets bit 0 and so reads as disabled.
bool LoginBit(int32_t flags, const std::string& name) {
    return (flags & LayerBit(SDKLoginConstantHelper::GetSDKNameLayer(name))) != 0;
}
bool OtherBit(int32_t flags, const std::string& name) {
    return (flags & LayerBit(SDKNameConstantHelper::GetSDKNameLayer(name))) != 0;
}
}  // namespace

bool NativeInitData::IsFBLoginEnable() const { return LoginBit(LOGIN_ENABLE_FLAG, SDKLoginConstant::FACEBOOK); }
bool NativeInitData::IsGoogleLoginEnable() const { return LoginBit(LOGIN_ENABLE_FLAG, SDKLoginConstant::GOOGLE); }
bool NativeInitData::IsTwitterLoginEnable() const { return LoginBit(LOGIN_ENABLE_FLAG, SDKLoginConstant::TWITTER); }
// With MAX as the ad choice this is true even when LOGIN_ENABLE_FLAG is 0.
bool NativeInitData::IsFBEnable() const { return IsFBLoginEnable() || adEnum == SDKEnum::IntegrationAdEnum::MAX; }
bool NativeInitData::IsRyTrackingEnable() const { return OtherBit(OTHER_ENABLE_FLAG, SDKNameConstant::RE_YUN); }
bool NativeInitData::IsDeepConversionEnable() const {
    return OtherBit(OTHER_ENABLE_FLAG, SDKNameConstant::DEEP_CONVERSION);
}
bool NativeInitData::IsAppFlyerEnable() const { return OtherBit(OTHER_ENABLE_FLAG, SDKNameConstant::APP_FLYER); }
bool NativeInitData::IsAntiAddictionEnable() const {
    return OtherBit(OTHER_ENABLE_FLAG, SDKNameConstant::ANTI_ADDICTION);
}

}  // namespace ZavSDK::Scripts::Integration::SDKConfig
