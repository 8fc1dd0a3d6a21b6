#pragma once
// Starts the publisher SDK: the receiver for its answers, the two configuration assets handed
// to the native side, then the tool, ad and event managers, in that order. The game calls
// Init once from its launcher (GameManager); the SDK test panel may call it again, which
// repeats every step.
#include <optional>

#include "sdk/Integration/NativeAdConfig.h"
#include "sdk/Integration/NativeInitConfig.h"

namespace ZavSDK::Scripts::Common {

class NativeMgr {
public:
    // The configuration assets as the last Init loaded them (absent when missing or of
    // another type).
    static inline std::optional<Integration::SDKConfig::NativeInitConfig> initObj;
    static inline std::optional<Integration::SDKConfig::NativeAdConfig> adObj;

    static void Init();
    // Loads the two configuration assets from the built-in resources.
    static void SDKPostInit();
    // Hands them to the native side (ad configuration first), unless this is the editor.
    static void SDKInit();
};

}  // namespace ZavSDK::Scripts::Common
