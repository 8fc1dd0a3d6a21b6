// The SDK's fixed paths and names, the enable-flag queries, and the configuration records.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "sdk/Integration/NativeConfig.h"
#include "sdk/Integration/NativeInitConfig.h"
#include "sdk/Integration/NativeInitData.h"
#include "sdk/Integration/PlatformUtil.h"
#include "sdk/Integration/SDKConstants.h"
#include "sdk/Utils/JsonUtil.h"

using namespace ZavSDK::Scripts::Integration;
using SDKConfig::NativeConfig;
using SDKConfig::NativeInitData;
using Json = nlohmann::ordered_json;

namespace {

TEST(NativeConfigTest, PathsJoinTheirParts) {
    EXPECT_EQ(NativeConfig::ANDROID_INIT_CONFIG_LOAD_PATH, "ZavSdkConfig/Android/ZAV_INIT_CONFIG_ANDROID");
    EXPECT_EQ(NativeConfig::IOS_AD_CONFIG_LOAD_PATH, "ZavSdkConfig/iOS/ZAV_AD_CONFIG_IOS");
    EXPECT_EQ(NativeConfig::ANDROID_INIT_CONFIG_EXPORT_PATH, "Assets/Resources/ZavSdkConfig/Android/ZAV_INIT_CONFIG_ANDROID.asset");
    EXPECT_EQ(NativeConfig::IOS_AD_CONFIG_EXPORT_PATH, "Assets/Resources/ZavSdkConfig/iOS/ZAV_AD_CONFIG_IOS.asset");
    EXPECT_EQ(NativeConfig::GRADLE_MAIN_IN_PROJECT_PATH, "Assets/Plugins/Android/mainTemplate.gradle");
    EXPECT_EQ(NativeConfig::ANDROID_GOOGLE_SERVICES_PATH, "Assets/Plugins/Android/google-services.json");
    EXPECT_EQ(NativeConfig::STRING_VALUE_XML_PATH, "Assets/Plugins/Android/res/values/strings.xml");
    EXPECT_EQ(NativeConfig::IOS_POD_FILE_PATH, "Assets/Plugins/iOS/CopyFiles/Podfile");
    // The eight leading spaces belong to the marker text.
    EXPECT_EQ(NativeConfig::START_FLAG_MANIFEST_MAX, "        <!-- MAX 配置 -->");
    // Join puts exactly one slash between the parts, whichever side already has it, and adds none
    // in front when the left part is empty.
    EXPECT_EQ(NativeConfig::Join("a/", "b"), "a/b");
    EXPECT_EQ(NativeConfig::Join("a", "/b"), "a/b");
    EXPECT_EQ(NativeConfig::Join("", "b"), "b");
    EXPECT_FALSE(NativeConfig::IS_EDITOR);  // the default build is the device build
    // LOG_ENABLE is a writable static, so this holds only while no earlier test in the same
    // process has left it off.
    EXPECT_TRUE(NativeConfig::LOG_ENABLE);
}

// Names must match exactly: "facebook" in lower case and "AppFlyer " with a trailing space both
// give -1.
TEST(SDKConstantsTest, NamesHaveTheirLayersAndUnknownNamesNoBit) {
    EXPECT_EQ(SDKConfig::SDKLoginConstantHelper::GetSDKNameLayer("Facebook"), 1);
    EXPECT_EQ(SDKConfig::SDKLoginConstantHelper::GetSDKNameLayer("GOOGLE"), 2);
    EXPECT_EQ(SDKConfig::SDKLoginConstantHelper::GetSDKNameLayer("TWITTER"), 3);
    EXPECT_EQ(SDKConfig::SDKLoginConstantHelper::GetSDKNameLayer("facebook"), -1);
    EXPECT_EQ(SDKConfig::SDKNameConstantHelper::GetSDKNameLayer("热云"), 1);
    EXPECT_EQ(SDKConfig::SDKNameConstantHelper::GetSDKNameLayer("防沉迷"), 4);
    EXPECT_EQ(SDKConfig::SDKNameConstantHelper::GetSDKNameLayer("AppFlyer "), -1);
    // Layers count from 1, so layer 4 is bit 1 << 3 = 8. The -1 of an unknown name maps to 0,
    // which leaves a flag unchanged when it is combined with it.
    EXPECT_EQ(SDKConfig::LayerBit(-1), 0);
    EXPECT_EQ(SDKConfig::LayerBit(4), 8);
}

// 5 is binary 101, the bits of layers 1 and 3, so Facebook and Twitter are on and Google, layer 2,
// is off. In the other flag 8 is the bit of layer 4 alone.
TEST(NativeInitDataTest, FlagQueriesTestOneBitEach) {
    NativeInitData d;
    d.LOGIN_ENABLE_FLAG = 5;
    EXPECT_TRUE(d.IsFBLoginEnable());
    EXPECT_FALSE(d.IsGoogleLoginEnable());
    EXPECT_TRUE(d.IsTwitterLoginEnable());
    d.OTHER_ENABLE_FLAG = 8;
    EXPECT_TRUE(d.IsAntiAddictionEnable());
    EXPECT_FALSE(d.IsRyTrackingEnable());
    EXPECT_FALSE(d.IsDeepConversionEnable());
    EXPECT_FALSE(d.IsAppFlyerEnable());
    // A new record with untouched flags shows that the choice of MAX as ad integration is enough
    // to enable Facebook.
    NativeInitData max;
    EXPECT_FALSE(max.IsFBEnable());
    max.adEnum = SDKEnum::IntegrationAdEnum::MAX;
    EXPECT_TRUE(max.IsFBEnable());
}

// APP_CHANNEL takes its default from the current platform, so the expected text changes with the
// build target.
TEST(NativeInitDataTest, DefaultsAndJsonForm) {
    NativeInitData d;
    EXPECT_EQ(d.APP_NAME, "ZavGame");
    EXPECT_EQ(d.APP_CHANNEL, Util::Platform::PlatformUtil::CURRENT().value);
    EXPECT_EQ(d.APP_CHANNEL, "Android");
    EXPECT_TRUE(d.useZavActivity);
    EXPECT_EQ(d.ANTI_TYPE, ZavSDK::Scripts::AntiAddiction::Constants::AntiAddictionType::NO_COPYRIGHT);
    // Parsed as ordered_json to keep the order in which the members were written. Enums are
    // written as numbers, and an unset optional appears as null instead of being left out, so it
    // counts among the 37 members; a new serialised member changes that total.
    Json j = Json::parse(ZavSDK::Scripts::Utils::JsonUtil::ToString(d));
    EXPECT_EQ(j.begin().key(), "APP_NAME");
    EXPECT_EQ(j.size(), 37u);
    EXPECT_EQ(j["ANTI_TYPE"], 3);
    EXPECT_TRUE(j["TWITTER_LOGIN_SECRET"].is_null());
}

// The unset secret is written as null and must come back unset, not as an empty string.
// Serialising the result again and comparing the texts also covers the members that are not
// checked one by one.
TEST(NativeInitConfigTest, ReadsBackWhatItWrites) {
    SDKConfig::NativeInitConfig c;
    c.adEnum = SDKEnum::IntegrationAdEnum::ABU;
    c.TWITTER_LOGIN_KEY = "k";
    c.LOGIN_ENABLE_FLAG = 6;
    auto text = ZavSDK::Scripts::Utils::JsonUtil::ToString(c);
    auto back = ZavSDK::Scripts::Utils::JsonUtil::ToObject<SDKConfig::NativeInitConfig>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->adEnum, SDKEnum::IntegrationAdEnum::ABU);
    EXPECT_EQ(back->TWITTER_LOGIN_KEY, std::optional<std::string>("k"));
    EXPECT_FALSE(back->TWITTER_LOGIN_SECRET);
    EXPECT_EQ(back->LOGIN_ENABLE_FLAG, 6);
    EXPECT_EQ(ZavSDK::Scripts::Utils::JsonUtil::ToString(*back), text);
}

// These spellings matter beyond display, since the current one becomes the default APP_CHANNEL.
TEST(PlatformUtilTest, NamesOfThePlatforms) {
    using Util::Platform::PlatformUtil;
    EXPECT_EQ(PlatformUtil::WINDOWS.value, "Windows");
    EXPECT_EQ(PlatformUtil::IOS.value, "iOS");
    EXPECT_EQ(PlatformUtil::WEBGL.value, "WebGL");
    EXPECT_EQ(PlatformUtil::CURRENT().value, "Android");
}

}  // namespace
