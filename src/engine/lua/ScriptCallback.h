#pragma once
// Calling a script's callback from C++ code that must go on whatever the script does (a request
// or a load completing): a Lua error goes to the engine log with its traceback instead of
// unwinding through the caller. An empty function (the script passed nil) is not called.
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/lua/Error.h"
#include "engine/lua/Value.h"

namespace engine::lua {

template <class... A>
void CallScript(const Function& callback, const std::string& what, const A&... args) {
    if (!callback) return;
    try {
        callback.Call<void>(args...);
    } catch (const Error& e) {
        Log::Write(LogType::Exception, what + ": " + e.message(), e.traceback());
    } catch (const std::exception& e) {
        Log::Write(LogType::Exception, what + ": " + e.what());
    }
}

}  // namespace engine::lua
