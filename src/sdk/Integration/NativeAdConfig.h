#pragma once
// The ad configuration asset and its records. The four texts describe placements, caches,
// keys and groups; the game never parses them, it hands them to the native side inside the
// ad configuration JSON.
#include <cstdint>
#include <string>

#include "sdk/Utils/JsonRecord.h"

namespace ZavSDK::Scripts::Integration::SDKConfig {

struct NativeAdConfig {
    static constexpr const char* kTypeName = "NativeAdConfig";

    std::string adSettingConfig;
    std::string adCacheConfig;
    std::string adKeyConfig;
    std::string adGroupConfig;

    template <class V>
    void Fields(V& v) {
        v("adSettingConfig", adSettingConfig);
        v("adCacheConfig", adCacheConfig);
        v("adKeyConfig", adKeyConfig);
        v("adGroupConfig", adGroupConfig);
    }
};
ZAV_JSON_RECORD(NativeAdConfig)

// The plain record of the ad configuration that the editor's configuration tools use.
struct NativeAdData {
    int32_t platformEnum = 0;
    std::string adSettingConfig;
    std::string adCacheConfig;
    std::string adKeyConfig;
    std::string adGroupConfig;

    template <class V>
    void Fields(V& v) {
        v("platformEnum", platformEnum);
        v("adSettingConfig", adSettingConfig);
        v("adCacheConfig", adCacheConfig);
        v("adKeyConfig", adKeyConfig);
        v("adGroupConfig", adGroupConfig);
    }
};
ZAV_JSON_RECORD(NativeAdData)

struct NativeAdSettingConfig {
    std::string id;
    std::string cacheGroup;
    std::string isEnabled;
    std::string nativeAdLayout;
    std::string desc;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("cacheGroup", cacheGroup);
        v("isEnabled", isEnabled);
        v("nativeAdLayout", nativeAdLayout);
        v("desc", desc);
    }
};
ZAV_JSON_RECORD(NativeAdSettingConfig)

struct NativeAdCacheConfig {
    std::string keys;
    std::string type;
    std::string id;
    std::string isAutoLoad;

    template <class V>
    void Fields(V& v) {
        v("keys", keys);
        v("type", type);
        v("id", id);
        v("isAutoLoad", isAutoLoad);
    }
};
ZAV_JSON_RECORD(NativeAdCacheConfig)

struct NativeAdKeyConfig {
    std::string id;
    std::string key;
    std::string network;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("key", key);
        v("network", network);
    }
};
ZAV_JSON_RECORD(NativeAdKeyConfig)

}  // namespace ZavSDK::Scripts::Integration::SDKConfig
