/*
 * Plays the part of a native ad service by answering load, show and hide calls with fixed lists of
 * events. Report sends them through AdMgr::OnAdEvent before the call returns, so listeners run on
 * the caller's stack and anything they rely on must be set before the ad call is made.
 */
#include "sdk/Ad/EditorAdMgr.h"

#include <initializer_list>

#include "sdk/Ad/AdMgr.h"

namespace ZavSDK::Scripts::Ad::Mgr {

using Constants::AdConstants;

namespace {

// Events go out in list order. An initializer_list cannot hold references, so it carries pointers
// to the shared name constants, which saves copying the strings.
void Report(AdType type, const std::string& id, std::initializer_list<const std::string*> events) {
    for (const std::string* event : events) AdMgr::OnAdEvent(type, *event, id, "");
}

}  // namespace

void EditorAdMgr::Init() {}

void EditorAdMgr::LoadRewardAd(const std::string& id) { Report(AdType::REWARD, id, {&AdConstants::ON_AD_LOADED}); }

// The reward comes before the close, so a listener that goes on with the game at the close has
// already heard of the reward.
void EditorAdMgr::ShowRewardAd(const std::string& id) {
    Report(AdType::REWARD, id, {&AdConstants::ON_AD_SHOWED, &AdConstants::ON_AD_REWARDED, &AdConstants::ON_AD_CLOSED});
}

void EditorAdMgr::LoadBannerAd(const std::string& id) { Report(AdType::BANNER, id, {&AdConstants::ON_AD_LOADED}); }
// AdMgr's refresh comes through here too, so a banner left on for three minutes reports about
// three further showings.
void EditorAdMgr::ShowBannerAd(const std::string& id) { Report(AdType::BANNER, id, {&AdConstants::ON_AD_SHOWED}); }
void EditorAdMgr::HideBannerAd(const std::string& id) { Report(AdType::BANNER, id, {&AdConstants::ON_AD_CLOSED}); }
void EditorAdMgr::LoadInterAd(const std::string& id) { Report(AdType::INTER, id, {&AdConstants::ON_AD_LOADED}); }

void EditorAdMgr::ShowInterAd(const std::string& id) {
    Report(AdType::INTER, id, {&AdConstants::ON_AD_SHOWED, &AdConstants::ON_AD_CLOSED});
}

// AdMgr::LoadNativeAd does not forward, so this runs only for a caller that uses the interface
// directly.
void EditorAdMgr::LoadNativeAd(const std::string& id) { Report(AdType::NATIVE, id, {&AdConstants::ON_AD_LOADED}); }

void EditorAdMgr::ShowNativeAd(const std::string& id) {
    Report(AdType::NATIVE, id, {&AdConstants::ON_AD_SHOWED, &AdConstants::ON_AD_CLOSED});
}

void EditorAdMgr::HideNativeAd(const std::string& id) { Report(AdType::NATIVE, id, {&AdConstants::ON_AD_CLOSED}); }

bool EditorAdMgr::IsLoad(const std::string&) { return true; }

}  // namespace ZavSDK::Scripts::Ad::Mgr
