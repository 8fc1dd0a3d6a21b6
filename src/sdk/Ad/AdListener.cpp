/*
 * Funnels each report method into Result, which passes the listener and the matching event type to
 * the handler, if one is set.
 */
#include "sdk/Ad/AdListener.h"

namespace ZavSDK::Scripts::Ad::Listener {

using Constants::AdTypeHelper;

// An unknown name is kept as given, while the type becomes NONE.
AdListener::AdListener(const std::string& adName_, const std::string& adPlaceId_)
    : adName(adName_), adType(AdTypeHelper::GetTypeWithName(adName_)), adPlaceId(adPlaceId_) {}

AdListener::AdListener(AdType adType_, const std::string& adPlaceId_)
    : adName(AdTypeHelper::GetAdName(adType_)), adType(adType_), adPlaceId(adPlaceId_) {}

// The in-use flag is not consulted here.
void AdListener::Result(AdEventType type) {
    if (onAdResult) onAdResult(*this, type);
}

// The id passed in is dropped; a handler reads the listener's own adPlaceId instead.
void AdListener::OnAdLoading(const std::string&) { Result(AdEventType::ON_AD_LOADING); }
void AdListener::OnAdLoadFailed(const std::string&) { Result(AdEventType::ON_AD_LOAD_FAILED); }
void AdListener::OnAdLoadSuccess(const std::string&) { Result(AdEventType::ON_AD_LOADED); }
void AdListener::OnAdShowed(const std::string&) { Result(AdEventType::ON_AD_SHOWED); }
void AdListener::OnAdShowFailed(const std::string&) { Result(AdEventType::ON_AD_SHOW_FAILED); }
void AdListener::OnAdClicked(const std::string&) { Result(AdEventType::ON_AD_CLICKED); }
void AdListener::OnAdClosed(const std::string&) { Result(AdEventType::ON_AD_CLOSED); }
void AdListener::OnAdRewarded(const std::string&) { Result(AdEventType::ON_AD_REWARDED); }

}  // namespace ZavSDK::Scripts::Ad::Listener
