/*
 * Carries one game's SDK start-up settings as a flat record that a visitor walks value by value.
 * Fields pairs each member with a text name and ZAV_JSON_RECORD ties the record to the JSON layer,
 * so a new setting has to be declared and also listed in Fields to be seen there. The record only
 * stores values: an enable flag and the ids that belong to it are independent of each other.
 */
#pragma once
// The init configuration asset: application identity, the ad and analytics networks in use
// with their application ids, login and anti-addiction settings. Its values are entered per
// game (content/resources/ZavSdkConfig/Android/ZAV_INIT_CONFIG_ANDROID.json) and sent to the
// native side as JSON at start-up.
#include <cstdint>
#include <optional>
#include <string>

#include "sdk/AntiAddiction/AntiAddictionConstants.h"
#include "sdk/Integration/SDKEnum.h"
#include "sdk/Utils/JsonRecord.h"

namespace ZavSDK::Scripts::Integration::SDKConfig {

struct NativeInitConfig {
    static constexpr const char* kTypeName = "NativeInitConfig";

    // The defaults below are what a fresh record holds until something sets the member; plain
    // strings start out empty.
    bool isDebugVersion = false;
    bool logAdEventAuto = false;
    SDKEnum::IntegrationChannelEnum channelEnum = SDKEnum::IntegrationChannelEnum::CHINA;
    std::string APP_NAME;
    std::string APP_CHANNEL;
    // A plain number, unlike channelEnum and adEnum, so its type does not name the values it may
    // take.
    int32_t platformEnum = 0;
    SDKEnum::IntegrationAdEnum adEnum = SDKEnum::IntegrationAdEnum::NONE;
    bool isFirebaseApp = false;
    std::string TT_AD_APP_ID;
    std::string ABU_AD_APP_ID;
    bool TA_ENABLE = false;
    std::string TA_EVENT_APP_ID;
    std::string TA_EVENT_URL;
    std::string TOPON_APP_ID;
    std::string TOPON_APP_KEY;
    std::string FACEBOOK_APP_ID;
    std::string MAX_GOOGLE_ADS_APP_KEY;
    std::string MAX_APPLOVIN_KEY;
    std::string MTG_APP_ID;
    std::string MTG_APP_KEY;
    std::string GDT_APP_ID;
    bool MAX_AAR_IMPLEMENT_CUSTMENT = false;
    std::string DEEP_CONVERSION_APP_ID;
    std::string RY_TRACKING_APP_ID;
    std::string APPLE_APP_ID;
    std::string AF_APP_ID;
    // Separate from isFirebaseApp above; setting one leaves the other unchanged.
    bool FIREBASE_ENABLE = false;
    std::string ANTI_ADDICTION_APP_ID;
    std::string ANTI_ADDICTION_APP_SECRET;
    AntiAddiction::Constants::AntiAddictionType ANTI_TYPE = AntiAddiction::Constants::AntiAddictionType::NO_COPYRIGHT;
    std::string GOOGLE_SERVICES_PATH;
    // Bits: 1 RE_YUN tracking, 2 deep conversion, 4 AppFlyer, 8 anti-addiction.
    int32_t OTHER_ENABLE_FLAG = 0;
    // Bits: 1 Facebook, 2 Google, 4 Twitter.
    int32_t LOGIN_ENABLE_FLAG = 0;
    std::string GOOGLE_LOGIN_SERVER_CLIENT_ID;
    // Optional, so that an unset value stays distinct from an empty text. Check for a value before
    // dereferencing.
    std::optional<std::string> TWITTER_LOGIN_KEY;
    std::optional<std::string> TWITTER_LOGIN_SECRET;

    // Members are passed as modifiable lvalues, so one list can serve visitors that read the
    // record and visitors that fill it. The calls run in declaration order.
    template <class V>
    void Fields(V& v) {
        // The text is separate from the C++ name: renaming a member must leave it alone, or the
        // visitor sees a different field.
        v("isDebugVersion", isDebugVersion);
        v("logAdEventAuto", logAdEventAuto);
        v("channelEnum", channelEnum);
        v("APP_NAME", APP_NAME);
        v("APP_CHANNEL", APP_CHANNEL);
        v("platformEnum", platformEnum);
        v("adEnum", adEnum);
        v("isFirebaseApp", isFirebaseApp);
        v("TT_AD_APP_ID", TT_AD_APP_ID);
        v("ABU_AD_APP_ID", ABU_AD_APP_ID);
        v("TA_ENABLE", TA_ENABLE);
        v("TA_EVENT_APP_ID", TA_EVENT_APP_ID);
        v("TA_EVENT_URL", TA_EVENT_URL);
        v("TOPON_APP_ID", TOPON_APP_ID);
        v("TOPON_APP_KEY", TOPON_APP_KEY);
        v("FACEBOOK_APP_ID", FACEBOOK_APP_ID);
        v("MAX_GOOGLE_ADS_APP_KEY", MAX_GOOGLE_ADS_APP_KEY);
        v("MAX_APPLOVIN_KEY", MAX_APPLOVIN_KEY);
        v("MTG_APP_ID", MTG_APP_ID);
        v("MTG_APP_KEY", MTG_APP_KEY);
        v("GDT_APP_ID", GDT_APP_ID);
        v("MAX_AAR_IMPLEMENT_CUSTMENT", MAX_AAR_IMPLEMENT_CUSTMENT);
        v("DEEP_CONVERSION_APP_ID", DEEP_CONVERSION_APP_ID);
        v("RY_TRACKING_APP_ID", RY_TRACKING_APP_ID);
        v("APPLE_APP_ID", APPLE_APP_ID);
        v("AF_APP_ID", AF_APP_ID);
        v("FIREBASE_ENABLE", FIREBASE_ENABLE);
        v("ANTI_ADDICTION_APP_ID", ANTI_ADDICTION_APP_ID);
        v("ANTI_ADDICTION_APP_SECRET", ANTI_ADDICTION_APP_SECRET);
        v("ANTI_TYPE", ANTI_TYPE);
        v("GOOGLE_SERVICES_PATH", GOOGLE_SERVICES_PATH);
        // Goes out as one number, the sum of its bits: 9 is 1 + 8, RE_YUN tracking and
        // anti-addiction.
        v("OTHER_ENABLE_FLAG", OTHER_ENABLE_FLAG);
        v("LOGIN_ENABLE_FLAG", LOGIN_ENABLE_FLAG);
        v("GOOGLE_LOGIN_SERVER_CLIENT_ID", GOOGLE_LOGIN_SERVER_CLIENT_ID);
        v("TWITTER_LOGIN_KEY", TWITTER_LOGIN_KEY);
        v("TWITTER_LOGIN_SECRET", TWITTER_LOGIN_SECRET);
    }
};
ZAV_JSON_RECORD(NativeInitConfig)

}  // namespace ZavSDK::Scripts::Integration::SDKConfig
