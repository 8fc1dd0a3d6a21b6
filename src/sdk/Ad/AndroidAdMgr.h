#pragma once
// Ads through the native SDK's static class com.zav.zav_library.ad.AdHelper: one static
// method per operation, named as the operation, with the placement id as its only argument.
#include <optional>

#include "engine/device/JavaClass.h"
#include "sdk/Ad/IAdMgr.h"

namespace ZavSDK::Scripts::Ad::Mgr {

class AndroidAdMgr final : public IAdMgr {
public:
    static constexpr const char* JAVA_CLASS = "com.zav.zav_library.ad.AdHelper";

    void Init() override;
    void LoadRewardAd(const std::string& adPlaceId) override;
    void ShowRewardAd(const std::string& adPlaceId) override;
    void LoadBannerAd(const std::string& adPlaceId) override;
    void ShowBannerAd(const std::string& adPlaceId) override;
    void HideBannerAd(const std::string& adPlaceId) override;
    void LoadInterAd(const std::string& adPlaceId) override;
    void ShowInterAd(const std::string& adPlaceId) override;
    void LoadNativeAd(const std::string& adPlaceId) override;
    void ShowNativeAd(const std::string& adPlaceId) override;
    void HideNativeAd(const std::string& adPlaceId) override;
    bool IsLoad(const std::string& adPlaceId) override;

private:
    // Made once, on first use.
    const engine::JavaClass& JC();
    void Call(const char* method, const std::string& adPlaceId);
    std::optional<engine::JavaClass> jc_;
};

}  // namespace ZavSDK::Scripts::Ad::Mgr
