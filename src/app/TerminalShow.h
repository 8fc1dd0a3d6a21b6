#pragma once
// What a person watching `vantage run` on a terminal sees (stderr): the launch bar with its
// stage while the launcher runs, then one line per scene entered and view opened, and the
// errors and warnings as they happen (the full log goes to --log). Nothing of it reaches the log
// or the events, so a fixed-step run stays the same byte for byte.
#include <chrono>
#include <mutex>
#include <string>

#include "engine/core/Log.h"

namespace app {

class RunMonitor;

class TerminalShow {
public:
    explicit TerminalShow(bool enabled) : enabled_(enabled) {}
    bool enabled() const { return enabled_; }

    void AfterFrame(const RunMonitor& monitor);
    // Any thread.
    void Problem(engine::LogType type, const std::string& text);
    // Ends the bar's line.
    void Finish();

private:
    void Line(const std::string& text);
    void DrawBar(bool force);

    bool enabled_;
    std::mutex mutex_;
    bool barShown_ = false;
    std::string lastBar_;
    std::chrono::steady_clock::time_point lastDraw_{};
    size_t scenesShown_ = 0;
    size_t stagesShown_ = 0;
    size_t viewsShown_ = 0;
    int problemsShown_ = 0;
    int problemsHidden_ = 0;
};

}  // namespace app
