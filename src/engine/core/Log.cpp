#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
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

// One registered hook. A call takes the slot's `active` count for as long as the hook runs;
// RemoveHook marks the slot removed and waits until no other thread is inside it, so that once
// RemoveHook has returned the hook is never called again.
struct HookSlot {
    int id;
    bool threaded;
    LogHook fn;
    std::mutex mutex;
    std::condition_variable idle;
    bool removed = false;
    int active = 0;
};

struct LogState {
    std::recursive_mutex mutex;  // a hook may log again
    std::vector<std::shared_ptr<HookSlot>> hooks;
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

thread_local int hookDepth = 0;
// The hooks this thread is running now, innermost last (a hook that removes itself, or logs and
// so runs the others again, must not wait for itself).
thread_local std::vector<const HookSlot*> runningHere;

// Runs the hook unless it was removed.
void CallHook(HookSlot& slot, const std::string& msg, const std::string& stackTrace, LogType type) {
    {
        std::lock_guard lock(slot.mutex);
        if (slot.removed) return;
        ++slot.active;
    }
    runningHere.push_back(&slot);
    try {
        slot.fn(msg, stackTrace, type);
    } catch (...) {
        // A failing hook must never take the log down with it.
    }
    runningHere.pop_back();
    std::lock_guard lock(slot.mutex);
    --slot.active;
    slot.idle.notify_all();
}

// Removes the slot and waits for the calls other threads are making of it.
void Retire(HookSlot& slot) {
    int mine = static_cast<int>(std::count(runningHere.begin(), runningHere.end(), &slot));
    std::unique_lock lock(slot.mutex);
    slot.removed = true;
    slot.idle.wait(lock, [&] { return slot.active <= mine; });
}

}  // namespace

void Log::Write(LogType type, const std::string& msg, const std::string& stackTrace) {
    LogState& s = State();
    std::vector<std::shared_ptr<HookSlot>> hooks;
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
        hooks = s.hooks;
    }
    // A hook that logs must not feed itself for ever.
    if (hookDepth > 2) return;
    ++hookDepth;
    for (auto& h : hooks) {
        if (!h->threaded && !onMain) continue;
        CallHook(*h, msg, stackTrace, type);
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

namespace {
int AddHook(LogHook hook, bool threaded) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    auto slot = std::make_shared<HookSlot>();
    slot->id = s.nextId++;
    slot->threaded = threaded;
    slot->fn = std::move(hook);
    s.hooks.push_back(slot);
    return slot->id;
}
}  // namespace

int Log::AddMainThreadHook(LogHook hook) { return AddHook(std::move(hook), false); }
int Log::AddThreadedHook(LogHook hook) { return AddHook(std::move(hook), true); }

void Log::RemoveHook(int id) {
    LogState& s = State();
    std::vector<std::shared_ptr<HookSlot>> gone;
    {
        std::lock_guard lock(s.mutex);
        for (auto it = s.hooks.begin(); it != s.hooks.end();) {
            if ((*it)->id == id) {
                gone.push_back(std::move(*it));
                it = s.hooks.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Outside the log's lock: the calls being waited for may log.
    for (auto& slot : gone) Retire(*slot);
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

void Log::Reset() {
    LogState& s = State();
    std::vector<std::shared_ptr<HookSlot>> gone;
    {
        std::lock_guard lock(s.mutex);
        gone.swap(s.hooks);
        s.console = true;
        if (s.file.is_open()) s.file.close();
    }
    for (auto& slot : gone) Retire(*slot);
}

}  // namespace engine
