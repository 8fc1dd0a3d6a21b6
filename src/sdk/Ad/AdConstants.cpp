/*
 * Converts ad types and ad events to and from the native SDK's names, and to enumerator names for
 * logs. Two constant tables, one for types and one for events, serve every conversion by linear
 * search. NONE is in neither table, so it is the answer for an unknown name and is handled
 * separately by ToString.
 */
#include "sdk/Ad/AdConstants.h"

#include <array>
#include <utility>

namespace ZavSDK::Scripts::Ad::Constants {

namespace {

// `enumerator` is the log text and `name` the SDK's text; the name is pointed to, so AdConstants
// remains its single source.
struct TypeEntry {
    AdType type;
    const char* enumerator;
    const std::string* name;
};

// The array size must equal the number of rows. With a size of 5 and four rows, the last entry
// would be zero-filled, and the name search would dereference its null pointer.
const std::array<TypeEntry, 4>& Types() {
    static const std::array<TypeEntry, 4> table{{
        {AdType::REWARD, "REWARD", &AdConstants::AD_TYPE_REWARD},
        {AdType::INTER, "INTER", &AdConstants::AD_TYPE_INTER},
        {AdType::BANNER, "BANNER", &AdConstants::AD_TYPE_BANNER},
        {AdType::NATIVE, "NATIVE", &AdConstants::AD_TYPE_NATIVE},
    }};
    return table;
}

struct EventEntry {
    AdEventType type;
    const char* enumerator;
    const std::string* name;
};

// The same size rule holds here, and a new event needs a row for all three conversions to know it.
const std::array<EventEntry, 10>& Events() {
    static const std::array<EventEntry, 10> table{{
        {AdEventType::ON_AD_REWARDED, "ON_AD_REWARDED", &AdConstants::ON_AD_REWARDED},
        {AdEventType::ON_AD_LOADING, "ON_AD_LOADING", &AdConstants::ON_AD_LOADING},
        {AdEventType::ON_AD_CLOSED, "ON_AD_CLOSED", &AdConstants::ON_AD_CLOSED},
        {AdEventType::ON_AD_SHOWED, "ON_AD_SHOWED", &AdConstants::ON_AD_SHOWED},
        {AdEventType::ON_AD_SHOW_FAILED, "ON_AD_SHOW_FAILED", &AdConstants::ON_AD_SHOW_FAILED},
        {AdEventType::ON_AD_CLICKED, "ON_AD_CLICKED", &AdConstants::ON_AD_CLICKED},
        {AdEventType::ON_AD_LOADED, "ON_AD_LOADED", &AdConstants::ON_AD_LOADED},
        {AdEventType::ON_AD_LOAD_FAILED, "ON_AD_LOAD_FAILED", &AdConstants::ON_AD_LOAD_FAILED},
        {AdEventType::ON_AD_IMPRESSION, "ON_AD_IMPRESSION", &AdConstants::ON_AD_IMPRESSION},
        {AdEventType::ON_AD_REVENUE_PAINED, "ON_AD_REVENUE_PAINED", &AdConstants::ON_AD_REVENUE_PAINED},
    }};
    return table;
}

}  // namespace

std::string AdTypeHelper::GetAdName(AdType type) {
    for (const auto& e : Types())
        if (e.type == type) return *e.name;
    return "";
}

// "rewardAd" gives REWARD, while "RewardAd" matches no row and gives NONE.
AdType AdTypeHelper::GetTypeWithName(const std::string& name) {
    for (const auto& e : Types())
        if (*e.name == name) return e.type;
    return AdType::NONE;
}

std::string AdEventTypeHelper::GetEventName(AdEventType type) {
    for (const auto& e : Events())
        if (e.type == type) return *e.name;
    return "";
}

// The revenue event matches only as "onAdRevenuePained"; with a capital O it gives NONE.
AdEventType AdEventTypeHelper::GetEventTypeWithName(const std::string& name) {
    for (const auto& e : Events())
        if (*e.name == name) return e.type;
    return AdEventType::NONE;
}

std::string ToString(AdType type) {
    if (type == AdType::NONE) return "NONE";
    for (const auto& e : Types())
        if (e.type == type) return e.enumerator;
    // A value of 7 cast to AdType has no row and prints as "7".
    return std::to_string(static_cast<int32_t>(type));
}

std::string ToString(AdEventType type) {
    if (type == AdEventType::NONE) return "NONE";
    for (const auto& e : Events())
        if (e.type == type) return e.enumerator;
    return std::to_string(static_cast<int32_t>(type));
}

}  // namespace ZavSDK::Scripts::Ad::Constants
