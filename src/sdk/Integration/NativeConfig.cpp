/*
 * Path joining for the constants of NativeConfig; an empty part returns the other one with no
 * slash added.
 */
#include "sdk/Integration/NativeConfig.h"

namespace ZavSDK::Scripts::Integration::SDKConfig {

std::string NativeConfig::Join(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    if (a.back() == '/' || b.front() == '/') return a + b;
    return a + "/" + b;
}

}  // namespace ZavSDK::Scripts::Integration::SDKConfig
