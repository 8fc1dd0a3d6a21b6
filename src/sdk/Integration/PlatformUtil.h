#pragma once
// The platforms a build can target, by the names the SDK's configuration uses.
#include <string>

namespace Util::Platform {

struct Platform {
    std::string value;
};

struct PlatformUtil {
    static inline const Platform WINDOWS{"Windows"};
    static inline const Platform OSX{"OSX"};
    static inline const Platform ANDROID{"Android"};
    static inline const Platform IOS{"iOS"};
    static inline const Platform WEBGL{"WebGL"};
    static inline const Platform LINUX{"Linux"};
    // The platform the build targets: Android for the phone build, iOS for an iOS build. The
    // editor build stands in for the phone and keeps Android.
    static const Platform& CURRENT();
};

}  // namespace Util::Platform
