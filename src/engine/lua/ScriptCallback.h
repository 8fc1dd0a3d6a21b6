#pragma once
// Calling a script's callback from C++ code that must go on whatever the script does (a request
// or a load completing): a Lua error goes to the engine log with its traceback instead of
// unwinding through the caller. An empty function (the script passed nil) is not called.
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "engine/async/Task.h"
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

// Hands a task's outcome to a script without making it wait: callback(result) when the task
// completes, callback(nil, error) when it fails. `forScript` turns the result into what the
// script receives (the result itself by default). Start it and let it run:
//   auto running = DeliverToScript(loader.LoadStringAsync(id, type), callback, "LoadService.LoadStringAsync");
struct AsIs {
    template <class T>
    const T& operator()(const T& value) const {
        return value;
    }
};

template <class T, class ForScript = AsIs>
Task<void> DeliverToScript(Task<T> task, Function callback, std::string what, ForScript forScript = {}) {
    std::string error;
    std::optional<T> result;
    try {
        auto value = co_await task;
        result.emplace(std::move(value));
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (result)
        CallScript(callback, what, forScript(*result));
    else
        CallScript(callback, what, Value(), error);
}

}  // namespace engine::lua
