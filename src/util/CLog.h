#pragma once
// A levelled log: every level writes an information line, its message wrapped in the level's
// rich-text colour tag.
#include <string>

namespace Framework::Utilities {

enum class CLogType { Verbose = 0, Debug = 1, Info = 2, Warn = 3, Error = 4, Assert = 5 };

class CLog {
public:
    static void Log(const std::string& msg);  // Verbose
    static void LogDebug(const std::string& msg);
    static void LogInfo(const std::string& msg);
    static void LogWarn(const std::string& msg);
    static void LogError(const std::string& msg);
    static void LogAssert(const std::string& msg);
    static void Log(const std::string& msg, CLogType type);

    // The coloured line for a level (white for Verbose and any value outside 1 to 5).
    static std::string Colored(const std::string& msg, CLogType type);
};

}  // namespace Framework::Utilities
