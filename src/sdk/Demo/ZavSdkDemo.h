#pragma once
// The SDK test panel: a behaviour for a test scene that drives every SDK feature from buttons.
// It starts the bridge, listens to all ad types, to sign-in and to anti-addiction, and writes
// every result to the SDK log. Each handler is also a message handler of the same name, so a
// button in content calls it by name (engine::Button's persistent calls).
#include <string>

#include "engine/core/Component.h"
#include "sdk/Ad/ZavAdCallBack.h"
#include "sdk/AntiAddiction/ZavAntiAddictionCallBack.h"
#include "sdk/Login/SignCallBackMsg.h"

namespace ZavSDK::Demo {

class ZavSdkDemo : public engine::Behaviour {
public:
    std::string rewardAdPlaceId = "REWARD_AD_REVIVAL_REPLAY";
    std::string interAdPlaceId = "INTER_AD_START_UP";
    std::string bannerAdPlaceId = "BANNER_AD_HOME_BOTTOM";
    bool bannerShowing = false;

    template <class V>
    void Fields(V& v) {
        v("rewardAdPlaceId", rewardAdPlaceId);
        v("interAdPlaceId", interAdPlaceId);
        v("bannerAdPlaceId", bannerAdPlaceId);
        v("bannerShowing", bannerShowing);
    }

    // Start-up: the bridge, then the listeners. Runs at Start.
    void Init();

    // --- Buttons ----------------------------------------------------------------------------
    void OnEventTestClick();
    void OnRewardAdClick();
    void OnInterAdClick();
    void OnBannerAdClick();
    void OnLoginInitClick();
    void OnLoginInitClick2();
    void OnLoginInitClick3();
    void OnLoginClick();
    void OnLogoutClick();
    void OnLoginClick2();
    void OnLogoutClick2();
    void OnLoginClick3();
    void OnLogoutClick3();

    // --- Listeners --------------------------------------------------------------------------
    void OnRewardCallBack(const Scripts::Ad::Model::ZavAdCallBack& callBack);
    void OnInterCallBack(const Scripts::Ad::Model::ZavAdCallBack& callBack);
    void OnBannerCallBack(const Scripts::Ad::Model::ZavAdCallBack& callBack);
    void OnAllAdCallBack(const Scripts::Ad::Model::ZavAdCallBack& callBack);
    void OnLoginCallBack(const Scripts::Login::Model::SignCallBackMsg* msg);
    void OnAntiCallBack(const Scripts::AntiAddiction::Model::ZavAntiAddictionCallBack& callBack);

    // The names of the button handlers, as content binds them.
    static const std::vector<std::string>& HandlerNames();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void LogAdCallBack(const Scripts::Ad::Model::ZavAdCallBack& callBack, bool withDetails);
    bool listening_ = false;
};

}  // namespace ZavSDK::Demo
