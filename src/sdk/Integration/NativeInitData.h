/*
 * Holds the init settings as a flat record and answers which login providers and further SDKs are
 * switched on. The queries work out their answer from LOGIN_ENABLE_FLAG, OTHER_ENABLE_FLAG and,
 * for Facebook, adEnum on each call, so they follow a changed field at once. Its fields are those
 * of NativeInitConfig plus useZavActivity, in a different order, so a setting added to one record
 * usually belongs in the other as well.
 */
#pragma once
// The plain record of the init settings that the editor's configuration tools use, with the
// queries that read its enable flags.
#include <cstdint>
#include <optional>
#include <string>

#include "sdk/AntiAddiction/AntiAddictionConstants.h"
#include "sdk/Integration/PlatformUtil.h"
#include "sdk/Integration/SDKEnum.h"
#include "sdk/Utils/JsonRecord.h"

namespace ZavSDK::Scripts::Integration::SDKConfig {

struct NativeInitData {
    std::string APP_NAME = "ZavGame";
    // Runs for each new record and copies the build platform's name, "iOS" in an iOS build and
    // "Android" otherwise. platformEnum does not follow it and starts at 0.
    std::string APP_CHANNEL = Util::Platform::PlatformUtil::CURRENT().value;
    bool isDebugVersion = false;
    bool logAdEventAuto = false;
    // NativeInitConfig has no such field, so this setting has no counterpart there.
    bool useZavActivity = true;
    bool isFirebaseApp = false;
    int32_t platformEnum = 0;
    SDKEnum::IntegrationChannelEnum channelEnum = SDKEnum::IntegrationChannelEnum::CHINA;
    // Besides naming the ad choice, the value MAX makes IsFBEnable true.
    SDKEnum::IntegrationAdEnum adEnum = SDKEnum::IntegrationAdEnum::NONE;
    std::string TOPON_APP_ID;
    std::string TOPON_APP_KEY;
    std::string MAX_GOOGLE_ADS_APP_KEY;
    std::string MAX_APPLOVIN_KEY;
    std::string MTG_APP_ID;
    std::string MTG_APP_KEY;
    std::string GDT_APP_ID;
    std::string ANTI_ADDICTION_APP_ID;
    std::string ANTI_ADDICTION_APP_SECRET;
    AntiAddiction::Constants::AntiAddictionType ANTI_TYPE = AntiAddiction::Constants::AntiAddictionType::NO_COPYRIGHT;
    bool MAX_AAR_IMPLEMENT_CUSTMENT = false;
    std::string TT_AD_APP_ID;
    std::string ABU_AD_APP_ID;
    bool TA_ENABLE = false;
    std::string TA_EVENT_APP_ID;
    std::string TA_EVENT_URL;
    bool FIREBASE_ENABLE = false;
    std::string GOOGLE_SERVICES_PATH;
    // A sum of bits, 1 Facebook, 2 Google and 4 Twitter: 5 switches on Facebook and Twitter.
    // Change one provider with | or & ~ so that the others keep their bits.
    int32_t LOGIN_ENABLE_FLAG = 0;
    std::string FACEBOOK_APP_ID;
    std::string GOOGLE_LOGIN_SERVER_CLIENT_ID;
    // No value means the key was not set, which an empty text could not express.
    std::optional<std::string> TWITTER_LOGIN_KEY;
    std::optional<std::string> TWITTER_LOGIN_SECRET;
    // A sum of bits, 1 RE_YUN, 2 deep conversion, 4 AppFlyer and 8 anti-addiction: 12 switches on
    // the last two.
    int32_t OTHER_ENABLE_FLAG = 0;
    std::string RY_TRACKING_APP_ID;
    std::string DEEP_CONVERSION_APP_ID;
    std::string AF_APP_ID;
    std::string APPLE_APP_ID;

    // Login providers (LOGIN_ENABLE_FLAG).
    bool IsFBLoginEnable() const;
    bool IsGoogleLoginEnable() const;
    bool IsTwitterLoginEnable() const;
    // Facebook is needed for its login, and by the MAX mediation.
    bool IsFBEnable() const;
    // Further SDKs (OTHER_ENABLE_FLAG).
    bool IsRyTrackingEnable() const;
    bool IsDeepConversionEnable() const;
    bool IsAppFlyerEnable() const;
    // Reads only the flag bit; ANTI_TYPE and the anti-addiction id and secret play no part in the
    // answer.
    bool IsAntiAddictionEnable() const;

    // The queries above are not visited, since their answers derive from fields that are. A field
    // left out of this list stays invisible to the visitor.
    template <class V>
    void Fields(V& v) {
        v("APP_NAME", APP_NAME);
        v("APP_CHANNEL", APP_CHANNEL);
        v("isDebugVersion", isDebugVersion);
        v("logAdEventAuto", logAdEventAuto);
        v("useZavActivity", useZavActivity);
        v("isFirebaseApp", isFirebaseApp);
        v("platformEnum", platformEnum);
        v("channelEnum", channelEnum);
        v("adEnum", adEnum);
        v("TOPON_APP_ID", TOPON_APP_ID);
        v("TOPON_APP_KEY", TOPON_APP_KEY);
        v("MAX_GOOGLE_ADS_APP_KEY", MAX_GOOGLE_ADS_APP_KEY);
        v("MAX_APPLOVIN_KEY", MAX_APPLOVIN_KEY);
        v("MTG_APP_ID", MTG_APP_ID);
        v("MTG_APP_KEY", MTG_APP_KEY);
        v("GDT_APP_ID", GDT_APP_ID);
        v("ANTI_ADDICTION_APP_ID", ANTI_ADDICTION_APP_ID);
        v("ANTI_ADDICTION_APP_SECRET", ANTI_ADDICTION_APP_SECRET);
        v("ANTI_TYPE", ANTI_TYPE);
        v("MAX_AAR_IMPLEMENT_CUSTMENT", MAX_AAR_IMPLEMENT_CUSTMENT);
        v("TT_AD_APP_ID", TT_AD_APP_ID);
        v("ABU_AD_APP_ID", ABU_AD_APP_ID);
        v("TA_ENABLE", TA_ENABLE);
        v("TA_EVENT_APP_ID", TA_EVENT_APP_ID);
        v("TA_EVENT_URL", TA_EVENT_URL);
        v("FIREBASE_ENABLE", FIREBASE_ENABLE);
        v("GOOGLE_SERVICES_PATH", GOOGLE_SERVICES_PATH);
        v("LOGIN_ENABLE_FLAG", LOGIN_ENABLE_FLAG);
        v("FACEBOOK_APP_ID", FACEBOOK_APP_ID);
        v("GOOGLE_LOGIN_SERVER_CLIENT_ID", GOOGLE_LOGIN_SERVER_CLIENT_ID);
        v("TWITTER_LOGIN_KEY", TWITTER_LOGIN_KEY);
        v("TWITTER_LOGIN_SECRET", TWITTER_LOGIN_SECRET);
        v("OTHER_ENABLE_FLAG", OTHER_ENABLE_FLAG);
        v("RY_TRACKING_APP_ID", RY_TRACKING_APP_ID);
        v("DEEP_CONVERSION_APP_ID", DEEP_CONVERSION_APP_ID);
        v("AF_APP_ID", AF_APP_ID);
        v("APPLE_APP_ID", APPLE_APP_ID);
    }
};
ZAV_JSON_RECORD(NativeInitData)

}  // namespace ZavSDK::Scripts::Integration::SDKConfig
