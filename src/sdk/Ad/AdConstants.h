#pragma once
// Ad types and ad events, and the names the native SDK uses for them in its ad messages.
#include <cstdint>
#include <string>

namespace ZavSDK::Scripts::Ad::Constants {

// NONE as a listener's type means "all types".
enum class AdType : int32_t { NONE = 0, REWARD = 1, INTER = 2, BANNER = 3, NATIVE = 4 };

enum class AdEventType : int32_t {
    NONE = 0,
    ON_AD_REWARDED = 1,
    ON_AD_LOADING = 2,
    ON_AD_CLOSED = 3,
    ON_AD_SHOWED = 4,
    ON_AD_SHOW_FAILED = 5,
    ON_AD_CLICKED = 6,
    ON_AD_LOADED = 7,
    ON_AD_LOAD_FAILED = 8,
    ON_AD_IMPRESSION = 9,
    ON_AD_REVENUE_PAINED = 10,
};

struct AdConstants {
    static inline const std::string AD_TYPE_REWARD = "rewardAd";
    static inline const std::string AD_TYPE_INTER = "interstitialAd";
    static inline const std::string AD_TYPE_BANNER = "bannerAd";
    static inline const std::string AD_TYPE_NATIVE = "nativeAd";

    static inline const std::string ON_AD_REWARDED = "OnAdRewarded";
    static inline const std::string ON_AD_LOADING = "OnAdLoading";
    static inline const std::string ON_AD_CLOSED = "OnAdClosed";
    static inline const std::string ON_AD_SHOWED = "OnAdShowed";
    static inline const std::string ON_AD_SHOW_FAILED = "OnAdShowFailed";
    static inline const std::string ON_AD_CLICKED = "OnAdClicked";
    static inline const std::string ON_AD_LOADED = "OnAdLoaded";
    static inline const std::string ON_AD_LOAD_FAILED = "OnAdLoadFailed";
    static inline const std::string ON_AD_IMPRESSION = "OnAdImpression";
    // The native SDK spells this one with a lower-case first letter.
    static inline const std::string ON_AD_REVENUE_PAINED = "onAdRevenuePained";
};

struct AdTypeHelper {
    // The ad name for REWARD .. NATIVE, empty text otherwise.
    static std::string GetAdName(AdType type);
    // The type of an exact (case-sensitive) ad name, NONE otherwise.
    static AdType GetTypeWithName(const std::string& name);
};

struct AdEventTypeHelper {
    // The event name for ON_AD_REWARDED .. ON_AD_REVENUE_PAINED, empty text otherwise.
    static std::string GetEventName(AdEventType type);
    // The type of an exact (case-sensitive) event name, NONE otherwise.
    static AdEventType GetEventTypeWithName(const std::string& name);
};

// Enumerator names as the log lines show them ("REWARD", "ON_AD_REWARDED"); a value outside
// the enumeration shows as its number.
std::string ToString(AdType type);
std::string ToString(AdEventType type);

}  // namespace ZavSDK::Scripts::Ad::Constants
