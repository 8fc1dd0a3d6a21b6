/*
 * Sends each message to the console, to an optional file and to registered hooks, all through one
 * shared LogState created on first use. The shorter calls end in Write, which prints under the
 * lock, copies the hook list and calls the hooks after the lock is released. Main-thread hooks run
 * only when the logging thread is the recorded main thread, which is the thread that first touched
 * the log until SetMainThread names another.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

const char* LogTypeName(LogType t) {
    switch (t) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

namespace {

struct HookEntry {
    int id;
    bool threaded;
    LogHook fn;
};

struct LogState {
    std::recursive_mutex mutex;  // a hook may log again
    std::vector<HookEntry> hooks;
    int nextId = 1;
    bool console = true;
    std::ofstream file;
    std::thread::id mainThread = std::this_thread::get_id();
    bool mainThreadSet = false;
};

LogState& State() {
    static LogState state;
    return state;
}

// Counted per thread, so nested logging on one thread does not silence hooks on another.
thread_local int hookDepth = 0;

}  // namespace

void Log::Write(LogType type, const std::string& msg, const std::string& stackTrace) {
    LogState& s = State();
    std::vector<HookEntry> hooks;
    bool onMain;
    {
        std::lock_guard lock(s.mutex);
        onMain = std::this_thread::get_id() == s.mainThread;
        std::string line = std::string("[") + LogTypeName(type) + "] " + msg;
        if (s.console) {
            (type == LogType::Log ? std::cout : std::cerr) << line << '\n';
        }
        if (s.file.is_open()) {
            s.file << line << '\n';
            if (!stackTrace.empty()) s.file << stackTrace << '\n';
            s.file.flush();
        }
        // Copied so that the hooks run without the lock: a hook may add or remove hooks while the
        // loop goes on, and one removed meanwhile can still get this message.
        hooks = s.hooks;
    }
    // A hook that logs must not feed itself for ever.
    if (hookDepth > 2) return;
    // A hook that logs on each call gets the first message and two nested ones; the fourth message
    // is printed but finds depth 3 and reaches no hook.
    ++hookDepth;
    for (auto& h : hooks) {
        if (!h.threaded && !onMain) continue;
        try {
            h.fn(msg, stackTrace, type);
        } catch (...) {
            // A failing hook must never take the log down with it.
        }
    }
    --hookDepth;
}

void Log::Info(const std::string& msg) { Write(LogType::Log, msg); }
void Log::Warning(const std::string& msg) { Write(LogType::Warning, msg); }
void Log::Error(const std::string& msg) { Write(LogType::Error, msg); }

void Log::Exception(const std::exception& e) { Write(LogType::Exception, e.what()); }

// A null pointer logs nothing; rethrowing gives access to the text of the held exception.
void Log::Exception(std::exception_ptr e) {
    try {
        if (e) std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        Exception(ex);
    } catch (...) {
        Write(LogType::Exception, "unknown exception");
    }
}

int Log::AddMainThreadHook(LogHook hook) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.hooks.push_back({id, false, std::move(hook)});
    return id;
}

int Log::AddThreadedHook(LogHook hook) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.hooks.push_back({id, true, std::move(hook)});
    return id;
}

void Log::RemoveHook(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.hooks, [id](const HookEntry& h) { return h.id == id; });
}

void Log::SetConsole(bool on) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.console = on;
}

// The old file is closed before the new one opens, so false means no log file is open.
bool Log::SetFile(const std::filesystem::path& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    if (path.empty()) return true;
    s.file.open(path, std::ios::out | std::ios::app);
    return s.file.is_open();
}

void Log::SetMainThread() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.mainThread = std::this_thread::get_id();
    s.mainThreadSet = true;
}

// Ids keep counting and the main thread stays as set, so an old id cannot remove a hook added
// later.
void Log::Reset() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.hooks.clear();
    s.console = true;
    if (s.file.is_open()) s.file.close();
}

}  // namespace engine
