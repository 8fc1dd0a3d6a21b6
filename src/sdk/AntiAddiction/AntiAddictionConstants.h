#pragma once
// The anti-addiction service's copyright types and the events of its native flow.
#include <cstdint>
#include <string>

namespace ZavSDK::Scripts::AntiAddiction::Constants {

enum class AntiAddictionType : int32_t { HAD_COPYRIGHT = 1, IN_COPYRIGHT_APPLICATION = 2, NO_COPYRIGHT = 3 };

enum class AntiEventType : int32_t { NONE = 0, ON_USER_LOGIN = 1, ON_USER_VERIFIED = 2, ON_PROCESS_COMPLETE = 3 };

struct AntiAddictionConstants {
    static inline const std::string ON_USER_LOGIN = "ON_USER_LOGIN";
    static inline const std::string ON_USER_VERIFIED = "ON_USER_VERIFIED";
    static inline const std::string ON_PROCESS_COMPLETE = "ON_PROCESS_COMPLETE";
};

struct AntiEventHelper {
    // The name for ON_USER_LOGIN .. ON_PROCESS_COMPLETE, empty text otherwise.
    static std::string GetEventName(AntiEventType type);
    // The type of an exact (case-sensitive) name, NONE otherwise.
    static AntiEventType GetEventType(const std::string& name);
};

}  // namespace ZavSDK::Scripts::AntiAddiction::Constants
