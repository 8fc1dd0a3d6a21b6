/*
 * Chooses the platform at compile time, with Android as the fallback.
 */
#include "sdk/Integration/PlatformUtil.h"

namespace Util::Platform {

const Platform& PlatformUtil::CURRENT() {
#ifdef VANTAGE_SDK_PLATFORM_IOS
    return IOS;
#else
    return ANDROID;
#endif
}

}  // namespace Util::Platform
