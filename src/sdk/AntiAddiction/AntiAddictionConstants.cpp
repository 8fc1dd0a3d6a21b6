/*
 * Translates anti-addiction events between their enum values and the names used in native
 * messages. Both directions use the same constants, so a name and its type convert back into each
 * other; a new event needs a line in each function.
 */
#include "sdk/AntiAddiction/AntiAddictionConstants.h"

namespace ZavSDK::Scripts::AntiAddiction::Constants {

std::string AntiEventHelper::GetEventName(AntiEventType type) {
    switch (type) {
        case AntiEventType::ON_USER_LOGIN: return AntiAddictionConstants::ON_USER_LOGIN;
        case AntiEventType::ON_USER_VERIFIED: return AntiAddictionConstants::ON_USER_VERIFIED;
        case AntiEventType::ON_PROCESS_COMPLETE: return AntiAddictionConstants::ON_PROCESS_COMPLETE;
        // NONE ends here, as does a number cast to the enum that matches no event.
        default: return "";
    }
}

AntiEventType AntiEventHelper::GetEventType(const std::string& name) {
    if (name == AntiAddictionConstants::ON_USER_LOGIN) return AntiEventType::ON_USER_LOGIN;
    if (name == AntiAddictionConstants::ON_USER_VERIFIED) return AntiEventType::ON_USER_VERIFIED;
    if (name == AntiAddictionConstants::ON_PROCESS_COMPLETE) return AntiEventType::ON_PROCESS_COMPLETE;
    return AntiEventType::NONE;
}

}  // namespace ZavSDK::Scripts::AntiAddiction::Constants
