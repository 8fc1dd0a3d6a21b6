#pragma once
// What a platform's ad service does. The outcome of every call comes back as ad reports
// through AdMgr::OnAdEvent, not as a result (IsLoad excepted).
#include <string>

namespace ZavSDK::Scripts::Ad::Mgr {

class IAdMgr {
public:
    virtual ~IAdMgr() = default;
    virtual void Init() = 0;
    virtual void LoadRewardAd(const std::string& adPlaceId) = 0;
    virtual void ShowRewardAd(const std::string& adPlaceId) = 0;
    virtual void LoadBannerAd(const std::string& adPlaceId) = 0;
    virtual void ShowBannerAd(const std::string& adPlaceId) = 0;
    virtual void HideBannerAd(const std::string& adPlaceId) = 0;
    virtual void LoadInterAd(const std::string& adPlaceId) = 0;
    virtual void ShowInterAd(const std::string& adPlaceId) = 0;
    virtual void LoadNativeAd(const std::string& adPlaceId) = 0;
    virtual void ShowNativeAd(const std::string& adPlaceId) = 0;
    virtual void HideNativeAd(const std::string& adPlaceId) = 0;
    // Whether an ad is ready for the placement.
    virtual bool IsLoad(const std::string& adPlaceId) = 0;
};

}  // namespace ZavSDK::Scripts::Ad::Mgr
