#include "sdk/Ad/AdMgr.h"

#include "engine/core/Engine.h"
#include "sdk/Ad/AndroidAdMgr.h"
#include "sdk/Ad/EditorAdMgr.h"
#include "sdk/GameTaskUtil.h"
#include "sdk/Utils/JsonUtil.h"
#include "sdk/Utils/ZavLogger.h"
#include "util/ProcessWide.h"

namespace ZavSDK::Scripts::Ad::Mgr {

using Constants::AdEventTypeHelper;
using Constants::AdTypeHelper;
using Model::ZavAdLoadFailedMsg;
using Model::ZavAdRevenuePainedMsg;
using Utils::JsonUtil;
using Utils::ZavLogger;
using Utils::Task::GameTaskUtil;
using Utils::Task::PeTimeEnum;

std::shared_ptr<IAdMgr> AdMgr::MakePlatformAdMgr() {
#ifdef VANTAGE_SDK_PLATFORM_ANDROID
    return std::make_shared<AndroidAdMgr>();
#else
    // The editor simulates; an iOS build has no native ad bridge in this code base and
    // simulates too.
    return std::make_shared<EditorAdMgr>();
#endif
}

std::shared_ptr<IAdMgr> AdMgr::AD_MGR = AdMgr::MakePlatformAdMgr();
AdMgr AdMgr::INSTANCE;
std::map<AdType, ZavAdDelegateList> AdMgr::ON_AD_CALL_BACK_DICT;

void AdMgr::ResetForNewProcess() {
    INSTANCE.StopBannerAutoRefresh();
    AD_MGR = MakePlatformAdMgr();
    ON_AD_CALL_BACK_DICT.clear();
}

// --- Listeners -------------------------------------------------------------------------------

void AdMgr::AddListener(AdType type, const ZavAdDelegate& listener) { ON_AD_CALL_BACK_DICT[type].Add(listener); }

void AdMgr::RemoveListener(AdType type, const ZavAdDelegate& listener) {
    auto it = ON_AD_CALL_BACK_DICT.find(type);
    if (it != ON_AD_CALL_BACK_DICT.end()) it->second.Remove(listener);
}

void AdMgr::ClearListener(AdType type) { ON_AD_CALL_BACK_DICT.erase(type); }

// --- Reports ---------------------------------------------------------------------------------

void AdMgr::OnAdEvent(const std::string& adName, const std::string& eventName, const std::string& adPlaceId,
                      const std::string& extra) {
    OnAdEvent(AdTypeHelper::GetTypeWithName(adName), AdEventTypeHelper::GetEventTypeWithName(eventName), adPlaceId,
              extra);
}

void AdMgr::OnAdEvent(const std::string& adName, AdEventType eventType, const std::string& adPlaceId,
                      const std::string& extra) {
    OnAdEvent(AdTypeHelper::GetTypeWithName(adName), eventType, adPlaceId, extra);
}

void AdMgr::OnAdEvent(AdType type, const std::string& eventName, const std::string& adPlaceId,
                      const std::string& extra) {
    OnAdEvent(type, AdEventTypeHelper::GetEventTypeWithName(eventName), adPlaceId, extra);
}

namespace {

// Calls the listeners of one entry, if there are any. The entry is copied first: a listener
// may clear its own entry while the report goes round.
void Deliver(AdType type, const ZavAdCallBack& report) {
    auto it = AdMgr::ON_AD_CALL_BACK_DICT.find(type);
    if (it == AdMgr::ON_AD_CALL_BACK_DICT.end() || it->second.empty()) return;
    ZavAdDelegateList listeners = it->second;
    listeners.Invoke(report);
}

}  // namespace

void AdMgr::OnAdEvent(AdType type, AdEventType eventType, const std::string& adPlaceId, const std::string& extra) {
    ZavLogger::LogFormat("ZavSDK AdMgr =====> OnAdEvent: {0}//{1}//{2}", Constants::ToString(type),
                         AdEventTypeHelper::GetEventName(eventType), adPlaceId);

    ZavAdCallBack report;
    report.type = type;
    report.eventType = eventType;
    report.adPlaceId = adPlaceId;
    if (!extra.empty()) {
        // Details that do not parse are logged by JsonUtil; the report still goes out.
        if (eventType == AdEventType::ON_AD_REVENUE_PAINED)
            report.revenueMsg = JsonUtil::ToObject<ZavAdRevenuePainedMsg>(extra, false);
        else if (eventType == AdEventType::ON_AD_LOAD_FAILED)
            report.msg = JsonUtil::ToObject<ZavAdLoadFailedMsg>(extra, false);
    }

    Deliver(type, report);
    // All-types listeners hear every report once: after the type's own listeners, and alone
    // for a report whose ad name was not one of the four.
    if (type != AdType::NONE) Deliver(AdType::NONE, report);
}

// --- Calls -----------------------------------------------------------------------------------

std::shared_ptr<IAdMgr> AdMgr::Mgr() {
    auto mgr = AD_MGR;
    return mgr ? mgr : (AD_MGR = MakePlatformAdMgr());
}

void AdMgr::Init() { Mgr()->Init(); }
void AdMgr::LoadRewardAd(const std::string& id) { Mgr()->LoadRewardAd(id); }
void AdMgr::ShowRewardAd(const std::string& id) { Mgr()->ShowRewardAd(id); }
void AdMgr::LoadBannerAd(const std::string& id) { Mgr()->LoadBannerAd(id); }

void AdMgr::ShowBannerAd(const std::string& id) {
    Mgr()->ShowBannerAd(id);
    StartBannerAutoRefresh(id, BANNER_REFRESH_INTERVAL);
}

void AdMgr::HideBannerAd(const std::string& id) {
    StopBannerAutoRefresh();
    Mgr()->HideBannerAd(id);
}

void AdMgr::LoadInterAd(const std::string& id) { Mgr()->LoadInterAd(id); }
void AdMgr::ShowInterAd(const std::string& id) { Mgr()->ShowInterAd(id); }
void AdMgr::LoadNativeAd(const std::string&) {}
void AdMgr::ShowNativeAd(const std::string& id) { Mgr()->ShowNativeAd(id); }
void AdMgr::HideNativeAd(const std::string& id) { Mgr()->HideNativeAd(id); }
bool AdMgr::IsLoad(const std::string& id) { return Mgr()->IsLoad(id); }

// --- Banner refresh --------------------------------------------------------------------------

void AdMgr::StartBannerAutoRefresh(const std::string& adPlaceId, int interval) {
    StopBannerAutoRefresh();
    if (!engine::Engine::HasCurrent()) {
        ZavLogger::LogWarning("ZavSDK AdMgr =====> no running engine, the banner is not refreshed");
        return;
    }
    GameTaskUtil* scheduler = GameTaskUtil::instance();
    // In float: an interval of many seconds must not overflow an int of milliseconds.
    float delay = static_cast<float>(interval) * 1000.0f;
    bannerRefreshTaskId = scheduler->AddTimeTask([this, adPlaceId] { DoRealRefresh(adPlaceId); }, delay, -1,
                                                 PeTimeEnum::MILLISECOND);
    bannerRefreshScheduler_ = scheduler;
}

void AdMgr::StopBannerAutoRefresh() {
    if (bannerRefreshTaskId == -1) return;
    // After a scene load the task went with its scheduler; a new scheduler's task of the same
    // id belongs to someone else.
    if (bannerRefreshScheduler_ && bannerRefreshScheduler_.get() == GameTaskUtil::INSTANCE.get())
        GameTaskUtil::DeleteTask(bannerRefreshTaskId);
    bannerRefreshTaskId = -1;
    bannerRefreshScheduler_.reset();
}

void AdMgr::DoRealRefresh(const std::string& adPlaceId) { ShowBannerAd(adPlaceId); }

}  // namespace ZavSDK::Scripts::Ad::Mgr

// Reset between engines in one process (util/ProcessWide.h).
namespace {
[[maybe_unused]] const bool kProcessWideReset =
    Framework::Utilities::ProcessWide::Register("AdMgr", &ZavSDK::Scripts::Ad::Mgr::AdMgr::ResetForNewProcess);
}  // namespace
