/*
 * Connects a panel of test buttons to the SDK managers and logs what comes back. Awake turns a
 * static name table into message handlers, so a button reaches its method by text name; Start runs
 * Init, which starts the bridge and subscribes the ad, sign-in and anti-addiction listeners. A
 * click goes straight to a manager singleton and keeps no result; outcomes come in through the
 * listeners, which do nothing but write log lines. The listening_ flag pairs the subscriptions
 * made in Init with their removal in OnDestroy.
 */
#include "sdk/Demo/ZavSdkDemo.h"

#include <utility>
#include <vector>

#include "sdk/Ad/AdMgr.h"
#include "sdk/AntiAddiction/AntiAddictionMgr.h"
#include "sdk/Common/NativeMgr.h"
#include "sdk/Event/EventMgr.h"
#include "sdk/Login/LoginMgr.h"
#include "sdk/Utils/ZavLogger.h"

namespace ZavSDK::Demo {

using Scripts::Ad::Constants::AdEventType;
using Scripts::Ad::Constants::AdType;
using Scripts::Ad::Mgr::AdMgr;
using Scripts::Ad::Model::ZavAdCallBack;
using Scripts::Ad::Model::ZavAdDelegate;
using Scripts::AntiAddiction::Constants::AntiEventType;
using Scripts::AntiAddiction::Mgr::AntiAddictionMgr;
using Scripts::AntiAddiction::Model::ZavAntiAddictionCallBack;
using Scripts::AntiAddiction::Model::ZavAntiAddictionDelegate;
using Scripts::Common::NativeMgr;
using Scripts::Event::Mgr::EventMgr;
using Scripts::Login::Enum::ZavLoginTypeEnum;
using Scripts::Login::Mgr::LoginMgr;
using Scripts::Login::Mgr::ZavLoginResultDelegate;
using Scripts::Login::Model::SignCallBackMsg;
using Scripts::Utils::ZavLogger;

namespace {

using Handler = void (ZavSdkDemo::*)();

// The single source for both Awake and HandlerNames, so a button added here is registered and
// listed together. The text must match what content binds: renaming a method without keeping its
// string breaks the buttons that call it.
const std::vector<std::pair<std::string, Handler>>& Handlers() {
    static const std::vector<std::pair<std::string, Handler>> table = {
        {"OnEventTestClick", &ZavSdkDemo::OnEventTestClick},
        {"OnRewardAdClick", &ZavSdkDemo::OnRewardAdClick},
        {"OnInterAdClick", &ZavSdkDemo::OnInterAdClick},
        {"OnBannerAdClick", &ZavSdkDemo::OnBannerAdClick},
        {"OnLoginInitClick", &ZavSdkDemo::OnLoginInitClick},
        {"OnLoginInitClick2", &ZavSdkDemo::OnLoginInitClick2},
        {"OnLoginInitClick3", &ZavSdkDemo::OnLoginInitClick3},
        {"OnLoginClick", &ZavSdkDemo::OnLoginClick},
        {"OnLogoutClick", &ZavSdkDemo::OnLogoutClick},
        {"OnLoginClick2", &ZavSdkDemo::OnLoginClick2},
        {"OnLogoutClick2", &ZavSdkDemo::OnLogoutClick2},
        {"OnLoginClick3", &ZavSdkDemo::OnLoginClick3},
        {"OnLogoutClick3", &ZavSdkDemo::OnLogoutClick3},
    };
    return table;
}

// The listeners by identity: the same object and method give the same listener, so they can
// be removed again on destruction.
ZavAdDelegate Reward(ZavSdkDemo* d) { return ZavAdDelegate::Bind(d, &ZavSdkDemo::OnRewardCallBack); }
// The panel stores no delegate. Init and OnDestroy each build one through these helpers, so both
// must use the same helper for the same kind or the removal finds no match.
ZavAdDelegate Inter(ZavSdkDemo* d) { return ZavAdDelegate::Bind(d, &ZavSdkDemo::OnInterCallBack); }
ZavAdDelegate Banner(ZavSdkDemo* d) { return ZavAdDelegate::Bind(d, &ZavSdkDemo::OnBannerCallBack); }
ZavAdDelegate AllAds(ZavSdkDemo* d) { return ZavAdDelegate::Bind(d, &ZavSdkDemo::OnAllAdCallBack); }
ZavAntiAddictionDelegate Anti(ZavSdkDemo* d) { return ZavAntiAddictionDelegate::Bind(d, &ZavSdkDemo::OnAntiCallBack); }
ZavLoginResultDelegate Login(ZavSdkDemo* d) { return ZavLoginResultDelegate::Bind(d, &ZavSdkDemo::OnLoginCallBack); }

}  // namespace

// Copies the names out of Handlers() once, in table order, and returns the same vector on later
// calls, so the reference stays valid for the run.
const std::vector<std::string>& ZavSdkDemo::HandlerNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, fn] : Handlers()) out.push_back(name);
        return out;
    }();
    return names;
}

// Registers each table entry as a message handler on this object. The message's text argument is
// ignored, since the button methods take none.
void ZavSdkDemo::Awake() {
    for (const auto& [name, fn] : Handlers()) {
        // A plain local copy for the lambda to capture; before C++20 a structured binding such as
        // fn cannot be captured.
        Handler handler = fn;
        RegisterMessage(name, [this, handler](const std::string&) { (this->*handler)(); });
    }
}

void ZavSdkDemo::Start() { Init(); }

// Safe to repeat: the bridge start sits before the guard and the subscriptions after it. Without
// the guard a second call would subscribe the same listeners again.
void ZavSdkDemo::Init() {
    NativeMgr::Init();
    if (listening_) return;  // a second Init starts the bridge again but adds no listeners twice
    listening_ = true;
    LoginMgr::ON_LOGIN_RESULT.Add(Login(this));
    AdMgr::AddListener(AdType::REWARD, Reward(this));
    AdMgr::AddListener(AdType::INTER, Inter(this));
    AdMgr::AddListener(AdType::BANNER, Banner(this));
    // NONE is the key for the listener meant for all ad kinds; it is subscribed beside the three
    // specific ones, not in place of them.
    AdMgr::AddListener(AdType::NONE, AllAds(this));
    AntiAddictionMgr::AddListener(Anti(this));
}

// Undoes Init. A panel destroyed before Init ran has subscribed nothing and returns at once;
// clearing the flag lets a later Init subscribe again.
void ZavSdkDemo::OnDestroy() {
    if (!listening_) return;
    listening_ = false;
    // These removals mirror the additions in Init, key for key. A listener added there needs its
    // removal here, or it would keep pointing at a destroyed panel.
    AdMgr::RemoveListener(AdType::REWARD, Reward(this));
    AdMgr::RemoveListener(AdType::INTER, Inter(this));
    AdMgr::RemoveListener(AdType::BANNER, Banner(this));
    AdMgr::RemoveListener(AdType::NONE, AllAds(this));
    AntiAddictionMgr::RemoveListener(Anti(this));
    // The sign-in listener calls into this panel, so it must not outlive it either.
    LoginMgr::ON_LOGIN_RESULT.Remove(Login(this));
}

// --- Buttons ---------------------------------------------------------------------------------

void ZavSdkDemo::OnEventTestClick() { EventMgr::INSTANCE.LogEvent("zav_test"); }
// The placement id is read at the click, so a value changed through Fields applies from the next
// click on.
void ZavSdkDemo::OnRewardAdClick() { AdMgr::INSTANCE.ShowRewardAd(rewardAdPlaceId); }
void ZavSdkDemo::OnInterAdClick() { AdMgr::INSTANCE.ShowInterAd(interAdPlaceId); }

// A toggle driven by bannerShowing alone: starting from false, the first click shows, the second
// hides, the third shows again. The flag records what was last asked for, not what the ad
// callbacks report, and content can set its starting value through Fields; if it starts true, the
// first click hides.
void ZavSdkDemo::OnBannerAdClick() {
    if (!bannerShowing) {
        bannerShowing = true;
        AdMgr::INSTANCE.ShowBannerAd(bannerAdPlaceId);
    } else {
        AdMgr::INSTANCE.HideBannerAd(bannerAdPlaceId);
        bannerShowing = false;
    }
}

// The three init buttons make the same call; Init takes no login type, so the choice of provider
// comes only with the login and logout buttons below.
void ZavSdkDemo::OnLoginInitClick() { LoginMgr::INSTANCE.Init(); }
void ZavSdkDemo::OnLoginInitClick2() { LoginMgr::INSTANCE.Init(); }
void ZavSdkDemo::OnLoginInitClick3() { LoginMgr::INSTANCE.Init(); }
// The suffix picks the provider, the same way for login and logout: none is FACEBOOK, 2 is GOOGLE,
// 3 is TWITTER.
void ZavSdkDemo::OnLoginClick() { LoginMgr::INSTANCE.DoLogin(ZavLoginTypeEnum::FACEBOOK); }
void ZavSdkDemo::OnLogoutClick() { LoginMgr::INSTANCE.DoLogout(ZavLoginTypeEnum::FACEBOOK); }
void ZavSdkDemo::OnLoginClick2() { LoginMgr::INSTANCE.DoLogin(ZavLoginTypeEnum::GOOGLE); }
void ZavSdkDemo::OnLogoutClick2() { LoginMgr::INSTANCE.DoLogout(ZavLoginTypeEnum::GOOGLE); }
void ZavSdkDemo::OnLoginClick3() { LoginMgr::INSTANCE.DoLogin(ZavLoginTypeEnum::TWITTER); }
void ZavSdkDemo::OnLogoutClick3() { LoginMgr::INSTANCE.DoLogout(ZavLoginTypeEnum::TWITTER); }

// --- Listeners -------------------------------------------------------------------------------

void ZavSdkDemo::LogAdCallBack(const ZavAdCallBack& callBack, bool withDetails) {
    // This line is written for every event, whatever withDetails says.
    ZavLogger::LogFormat("adType = {0}, adPlaceId =  {1} ,eventType = {2}", Scripts::Ad::Constants::ToString(callBack.type),
                         callBack.adPlaceId, Scripts::Ad::Constants::ToString(callBack.eventType));
    if (!withDetails) return;
    // The payload is tested together with the event type because it can be absent. A revenue event
    // without revenueMsg fails this test and the next one too, so it leaves just the general line
    // above.
    if (callBack.eventType == AdEventType::ON_AD_REVENUE_PAINED && callBack.revenueMsg)
        ZavLogger::LogFormat("ZavAdCallBack.revenueMsg.key = {0}, revenue = {1}.", callBack.revenueMsg->unitId,
                             callBack.revenueMsg->revenue);
    else if (callBack.eventType == AdEventType::ON_AD_LOAD_FAILED && callBack.msg)
        ZavLogger::LogFormat("ZavAdCallBack.code = {0}, msg = {1}", callBack.msg->code, callBack.msg->msg);
}

// The reward and all-ads listeners ask for details, so revenue and load-failure events get a
// second line; the interstitial and banner listeners below log the general line only.
void ZavSdkDemo::OnRewardCallBack(const ZavAdCallBack& callBack) { LogAdCallBack(callBack, true); }
void ZavSdkDemo::OnAllAdCallBack(const ZavAdCallBack& callBack) { LogAdCallBack(callBack, true); }
void ZavSdkDemo::OnInterCallBack(const ZavAdCallBack& callBack) { LogAdCallBack(callBack, false); }
void ZavSdkDemo::OnBannerCallBack(const ZavAdCallBack& callBack) { LogAdCallBack(callBack, false); }

void ZavSdkDemo::OnLoginCallBack(const SignCallBackMsg* msg) {
    // One line, and never the token. Only a sign-in that succeeded is reported as one.
    if (!msg) {
        // A null msg means the result's JSON did not parse. It has to be handled first, as both
        // other branches read through the pointer.
        ZavLogger::Log("ZavSdkDemo OnLoginCallBack ====> the sign-in result could not be read");
    } else if (msg->state) {
        // The message carries its type as a raw value; the cast is there so that ToName can print
        // a name for it.
        ZavLogger::LogFormat("ZavSdkDemo OnLoginCallBack ====> sign-in succeeded, type = {0}",
                             Scripts::Login::Enum::ToName(static_cast<ZavLoginTypeEnum>(msg->type)));
    } else {
        ZavLogger::LogFormat("ZavSdkDemo OnLoginCallBack ====> no sign-in, type = {0}, errorCode = {1}, errorMsg = {2}",
                             Scripts::Login::Enum::ToName(static_cast<ZavLoginTypeEnum>(msg->type)), msg->errorCode,
                             msg->errorMsg);
    }
}

// Logs the three event types it knows, each by its name.
void ZavSdkDemo::OnAntiCallBack(const ZavAntiAddictionCallBack& callBack) {
    switch (callBack.type) {
        case AntiEventType::ON_USER_LOGIN:
            ZavLogger::Log("ZavAntiAddictionCallBack OnAntiCallBack ====> ON_USER_LOGIN");
            break;
        case AntiEventType::ON_USER_VERIFIED:
            ZavLogger::Log("ZavAntiAddictionCallBack OnAntiCallBack ====> ON_USER_VERIFIED");
            break;
        case AntiEventType::ON_PROCESS_COMPLETE:
            ZavLogger::Log("ZavAntiAddictionCallBack OnAntiCallBack ====> ON_PROCESS_COMPLETE");
            break;
        // Other event types are dropped without a log line.
        default: break;
    }
}

}  // namespace ZavSDK::Demo
