/*
 * Passes SDK messages to the engine log at three levels behind one switch. The switch is stored
 * only in NativeConfig, so setting it there or through set_logEnable has the same effect.
 */
#include "sdk/Utils/ZavLogger.h"

#include "engine/core/Log.h"
#include "sdk/Integration/NativeConfig.h"

namespace ZavSDK::Scripts::Utils {

using Integration::SDKConfig::NativeConfig;

bool ZavLogger::logEnable() { return NativeConfig::LOG_ENABLE; }
void ZavLogger::set_logEnable(bool on) { NativeConfig::LOG_ENABLE = on; }

void ZavLogger::Log(const std::string& text) {
    if (logEnable()) engine::Log::Info(text);
}
void ZavLogger::LogWarning(const std::string& text) {
    if (logEnable()) engine::Log::Warning(text);
}
void ZavLogger::LogError(const std::string& text) {
    if (logEnable()) engine::Log::Error(text);
}

}  // namespace ZavSDK::Scripts::Utils
