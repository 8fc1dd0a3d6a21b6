#pragma once
// The engine log: four levels, hooks for main-thread messages and for messages of any thread,
// and thread-safe sinks to the console and to a file.
#include <exception>
#include <filesystem>
#include <functional>
#include <string>

namespace engine {

enum class LogType { Error, Assert, Warning, Log, Exception };
const char* LogTypeName(LogType t);

using LogHook = std::function<void(const std::string& condition, const std::string& stackTrace, LogType type)>;

class Log {
public:
    static void Info(const std::string& msg);
    static void Warning(const std::string& msg);
    static void Error(const std::string& msg);
    static void Exception(const std::exception& e);
    static void Exception(std::exception_ptr e);
    static void Write(LogType type, const std::string& msg, const std::string& stackTrace = "");

    // Hooks for messages logged on the main thread (logMessageReceived).
    static int AddMainThreadHook(LogHook hook);
    // Hooks for messages of every thread (logMessageReceivedThreaded); may run on any thread.
    static int AddThreadedHook(LogHook hook);
    // Once RemoveHook returns, the hook is never called again: calls other threads are making
    // of it are waited for (a hook may remove itself, or others, from inside a call). Do not
    // remove a hook from inside another hook while a second thread may be doing the reverse.
    static void RemoveHook(int id);

    static void SetConsole(bool on);
    static bool SetFile(const std::filesystem::path& path);  // empty path closes the file
    // The thread whose messages reach the main-thread hooks; the first caller by default.
    static void SetMainThread();
    // Drops every hook (with RemoveHook's guarantee) and sink setting (tests).
    static void Reset();
};

}  // namespace engine
