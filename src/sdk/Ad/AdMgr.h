#pragma once
// The game's face of the publisher's ad service: load, show and hide rewarded videos,
// interstitials, banners and native ads by placement id, and hear every step as a report.
// The platform implementation (AD_MGR) makes the calls; the native side answers with ad
// messages that the receiver hands to OnAdEvent, which delivers a ZavAdCallBack to the
// listeners of the ad's type and then to the listeners of all types (NONE).
// A shown banner is shown again every 60 seconds until it is hidden.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "sdk/Ad/AdConstants.h"
#include "sdk/Ad/IAdMgr.h"
#include "sdk/Ad/ZavAdCallBack.h"

namespace ZavSDK::Scripts::Utils::Task {
class GameTaskUtil;
}

namespace ZavSDK::Scripts::Ad::Mgr {

using Constants::AdEventType;
using Constants::AdType;
using Model::ZavAdCallBack;
using Model::ZavAdDelegate;
using Model::ZavAdDelegateList;

class AdMgr {
public:
    // Seconds between two showings of a banner.
    static constexpr int BANNER_REFRESH_INTERVAL = 60;

    // The platform implementation: AndroidAdMgr in the device build, EditorAdMgr in the
    // editor build (and on iOS, whose native ad calls are not part of this build).
    static std::shared_ptr<IAdMgr> AD_MGR;
    static std::shared_ptr<IAdMgr> MakePlatformAdMgr();
    // The platform implementation made anew, with no listeners and no banner refresh (one of the
    // process-wide resets, util/ProcessWide.h).
    static void ResetForNewProcess();
    static AdMgr INSTANCE;
    // AdType -> the combined listeners of that type. An entry whose listeners were all
    // removed stays and is skipped.
    static std::map<AdType, ZavAdDelegateList> ON_AD_CALL_BACK_DICT;

    // Id of the banner refresh task in the SDK scheduler, -1 when none.
    int bannerRefreshTaskId = -1;

    static void AddListener(AdType type, const ZavAdDelegate& listener);
    static void RemoveListener(AdType type, const ZavAdDelegate& listener);
    static void ClearListener(AdType type);

    // The event entry; names are converted with AdTypeHelper / AdEventTypeHelper (exact,
    // case-sensitive; anything else is NONE). `extra` is the message's JSON extra, or empty.
    static void OnAdEvent(const std::string& adName, const std::string& eventName, const std::string& adPlaceId,
                          const std::string& extra);
    static void OnAdEvent(const std::string& adName, AdEventType eventType, const std::string& adPlaceId,
                          const std::string& extra);
    static void OnAdEvent(AdType type, const std::string& eventName, const std::string& adPlaceId,
                          const std::string& extra);
    static void OnAdEvent(AdType type, AdEventType eventType, const std::string& adPlaceId, const std::string& extra);

    void Init();
    void LoadRewardAd(const std::string& adPlaceId);
    void ShowRewardAd(const std::string& adPlaceId);
    void LoadBannerAd(const std::string& adPlaceId);
    // Shows the banner and (re)starts its refresh.
    void ShowBannerAd(const std::string& adPlaceId);
    // Stops the refresh and hides the banner.
    void HideBannerAd(const std::string& adPlaceId);
    void LoadInterAd(const std::string& adPlaceId);
    void ShowInterAd(const std::string& adPlaceId);
    // Not passed on: native ads are loaded by the native side's own cache.
    void LoadNativeAd(const std::string& adPlaceId);
    void ShowNativeAd(const std::string& adPlaceId);
    void HideNativeAd(const std::string& adPlaceId);
    bool IsLoad(const std::string& adPlaceId);

    // Replaces any running refresh with an endless task every `interval` seconds that calls
    // DoRealRefresh.
    void StartBannerAutoRefresh(const std::string& adPlaceId, int interval);
    void StopBannerAutoRefresh();
    // One refresh: the same as ShowBannerAd (which restarts the cycle).
    void DoRealRefresh(const std::string& adPlaceId);

private:
    // AD_MGR, made afresh when it was cleared.
    static std::shared_ptr<IAdMgr> Mgr();
    // The scheduler that holds the refresh task. Task ids start again at 1 in a scheduler made
    // after a scene load, so an id is only deleted from the scheduler it came from.
    engine::Ref<Utils::Task::GameTaskUtil> bannerRefreshScheduler_;
};

}  // namespace ZavSDK::Scripts::Ad::Mgr
