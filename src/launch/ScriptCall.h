#pragma once
// Calling a script's function from an engine notification (a frame, a pause, a view's end): a
// Lua error goes to the engine log with Lua's traceback, under the name of what was called
// ("HomePanel.update"), and the game goes on. A call that fails the same way frame after frame
// is logged once, until it succeeds or fails differently, so that a broken update() leaves one
// error (and one pair of analytics error events) rather than sixty a second.
#include <exception>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/lua/Error.h"

class ScriptCall {
public:
    ScriptCall() = default;
    explicit ScriptCall(std::string what) : what_(std::move(what)) {}

    const std::string& what() const { return what_; }

    // Runs `call`; false when it threw.
    template <class F>
    bool operator()(F&& call) {
        try {
            call();
            lastError_.clear();
            return true;
        } catch (const engine::lua::Error& e) {
            Report(e.message(), e.traceback());
        } catch (const std::exception& e) {
            Report(e.what(), "");
        }
        return false;
    }

private:
    void Report(const std::string& message, const std::string& traceback) {
        if (message == lastError_) return;
        lastError_ = message;
        engine::Log::Write(engine::LogType::Exception, what_ + ": " + message, traceback);
    }

    std::string what_;
    std::string lastError_;
};
