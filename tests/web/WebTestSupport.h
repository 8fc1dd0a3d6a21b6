#pragma once
// Shared by the web, net and hot-update tests: frames that let real network time pass, and a
// log recorder.
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/web/WebRequest.h"

namespace vtest {

// Steps frames until `done` holds or `seconds` of wall time passed; waits for network activity
// between frames so the loop does not spin. Returns whether `done` held.
inline bool StepUntil(engine::Engine& e, const std::function<bool()>& done, double seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        e.Step(1.0f / 60.0f);
        engine::WebRequest::WaitForActivity(2);
    }
    return true;
}

struct LogLine {
    engine::LogType type;
    std::string text;
};

// Records main-thread log lines while alive.
class LogRecorder {
public:
    LogRecorder() {
        id_ = engine::Log::AddMainThreadHook([this](const std::string& c, const std::string&, engine::LogType t) {
            lines.push_back({t, c});
        });
    }
    ~LogRecorder() { engine::Log::RemoveHook(id_); }
    bool Has(const std::string& text, engine::LogType type) const {
        for (auto& l : lines)
            if (l.text == text && l.type == type) return true;
        return false;
    }
    bool Contains(const std::string& part) const {
        for (auto& l : lines)
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }
    int Count(const std::string& text) const {
        int n = 0;
        for (auto& l : lines)
            if (l.text == text) ++n;
        return n;
    }
    std::vector<LogLine> lines;

private:
    int id_;
};

}  // namespace vtest
