#pragma once
// A listener object for one placement: each of its report methods turns into one call of
// `onAdResult` with the matching event type. It fills in the ad name from the type, or the
// type from the name, and is in use from its making until Dispose.
#include <functional>
#include <string>

#include "sdk/Ad/AdConstants.h"

namespace ZavSDK::Scripts::Ad::Listener {

using Constants::AdEventType;
using Constants::AdType;

class IAdListener {
public:
    virtual ~IAdListener() = default;
    // The placement id is the native side's; the listener knows its own.
    virtual void OnAdLoading(const std::string& adPlaceId) = 0;
    virtual void OnAdLoadFailed(const std::string& adPlaceId) = 0;
    virtual void OnAdLoadSuccess(const std::string& adPlaceId) = 0;
    virtual void OnAdShowed(const std::string& adPlaceId) = 0;
    virtual void OnAdShowFailed(const std::string& adPlaceId) = 0;
    virtual void OnAdClicked(const std::string& adPlaceId) = 0;
    virtual void OnAdClosed(const std::string& adPlaceId) = 0;
    virtual void OnAdRewarded(const std::string& adPlaceId) = 0;
    virtual std::string GetAdName() const = 0;
    virtual AdType GetAdType() const = 0;
    virtual bool CheckInUse() const = 0;
};

class AdListener : public IAdListener {
public:
    std::function<void(AdListener&, AdEventType)> onAdResult;
    std::string adName;
    AdType adType = AdType::NONE;
    std::string adPlaceId;
    bool inUse = true;

    AdListener(const std::string& adName, const std::string& adPlaceId);
    AdListener(AdType adType, const std::string& adPlaceId);

    void OnAdLoading(const std::string& adPlaceId) override;
    void OnAdLoadFailed(const std::string& adPlaceId) override;
    void OnAdLoadSuccess(const std::string& adPlaceId) override;
    void OnAdShowed(const std::string& adPlaceId) override;
    void OnAdShowFailed(const std::string& adPlaceId) override;
    void OnAdClicked(const std::string& adPlaceId) override;
    void OnAdClosed(const std::string& adPlaceId) override;
    void OnAdRewarded(const std::string& adPlaceId) override;
    std::string GetAdName() const override { return adName; }
    AdType GetAdType() const override { return adType; }
    bool CheckInUse() const override { return inUse; }
    void Dispose() { inUse = false; }

private:
    void Result(AdEventType type);
};

}  // namespace ZavSDK::Scripts::Ad::Listener
