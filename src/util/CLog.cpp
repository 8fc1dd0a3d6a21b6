/*
 * Wraps a message in a colour tag chosen by its level and writes it to the engine log. The
 * one-argument methods just fix the level and meet in the two-argument Log, which gets its text
 * from Colored.
 */
#include "util/CLog.h"

#include "engine/core/Log.h"

namespace Framework::Utilities {

std::string CLog::Colored(const std::string& msg, CLogType type) {
    // This start value is what Verbose and out-of-range levels keep, since the switch has no case
    // for them.
    const char* color = "white";
    switch (type) {
        case CLogType::Debug: color = "#0ff1ed"; break;
        case CLogType::Info: color = "#0ff113"; break;
        case CLogType::Warn: color = "#b3f10f"; break;
        case CLogType::Error: color = "#f1230f"; break;
        case CLogType::Assert: color = "#f10fdc"; break;
        default: break;
    }
    return std::string("<color=") + color + ">" + msg + "</color>";
}

// Always an information line: the colour tag is what tells the levels apart.
void CLog::Log(const std::string& msg, CLogType type) { engine::Log::Info(Colored(msg, type)); }

// The second argument selects the other overload, so this does not call itself.
void CLog::Log(const std::string& msg) { Log(msg, CLogType::Verbose); }
void CLog::LogDebug(const std::string& msg) { Log(msg, CLogType::Debug); }
void CLog::LogInfo(const std::string& msg) { Log(msg, CLogType::Info); }
void CLog::LogWarn(const std::string& msg) { Log(msg, CLogType::Warn); }
void CLog::LogError(const std::string& msg) { Log(msg, CLogType::Error); }
void CLog::LogAssert(const std::string& msg) { Log(msg, CLogType::Assert); }

}  // namespace Framework::Utilities
