/*
 * Hooks into the engine log for as long as the object lives and keeps each line's type and
 * message, so a test can ask for a type and a part of the text.
 */
#pragma once
// Collects the engine log's lines during a test.
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace sdkbuild_test {

class LogCapture {
public:
    struct Line {
        engine::LogType type;
        std::string text;
    };
    LogCapture() {
        engine::Log::SetConsole(false);
        id_ = engine::Log::AddMainThreadHook(
            [this](const std::string& msg, const std::string&, engine::LogType type) { lines.push_back({type, msg}); });
    }
    // The hook captured this, so it must be gone before lines is destroyed.
    ~LogCapture() { engine::Log::RemoveHook(id_); }
    bool Contains(engine::LogType type, const std::string& part) const {
        for (const auto& l : lines)
            if (l.type == type && l.text.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<Line> lines;

private:
    int id_ = 0;
};

}  // namespace sdkbuild_test
