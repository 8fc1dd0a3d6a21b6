#pragma once
// Ads without a device: each call reports at once, through AdMgr::OnAdEvent with empty extra,
// what a successful native SDK would report (a load is loaded, a rewarded video is shown,
// rewarded and closed ...). Nothing leaves the process.
#include "sdk/Ad/IAdMgr.h"

namespace ZavSDK::Scripts::Ad::Mgr {

class EditorAdMgr final : public IAdMgr {
public:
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
    // Always ready.
    bool IsLoad(const std::string& adPlaceId) override;
};

}  // namespace ZavSDK::Scripts::Ad::Mgr
