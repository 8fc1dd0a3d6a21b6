#pragma once
// The SDK layer's log: engine log lines at information, warning or error level, written only
// while the switch is on (NativeConfig::LOG_ENABLE).
#include <string>

#include "sdk/Utils/CompositeFormat.h"

namespace ZavSDK::Scripts::Utils {

class ZavLogger {
public:
    static bool logEnable();
    static void set_logEnable(bool on);  // the same switch as NativeConfig::LOG_ENABLE

    static void Log(const std::string& text);
    static void LogWarning(const std::string& text);
    static void LogError(const std::string& text);

    template <class... A>
    static void LogFormat(const std::string& format, const A&... args) {
        if (logEnable()) Log(Format(format, args...));
    }
    template <class... A>
    static void LogWarningFormat(const std::string& format, const A&... args) {
        if (logEnable()) LogWarning(Format(format, args...));
    }
    template <class... A>
    static void LogErrorFormat(const std::string& format, const A&... args) {
        if (logEnable()) LogError(Format(format, args...));
    }
};

}  // namespace ZavSDK::Scripts::Utils
