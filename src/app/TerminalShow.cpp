/*
 * Prints progress to stderr as plain lines, with one redrawn bar beneath them. AfterFrame compares
 * lists from the launch report and the monitor with saved counts and prints the new entries;
 * Problem prints at once from its caller's thread. Both print through Line, which wipes the bar
 * first. mutex_ guards the counters and the bar state, and Line and DrawBar expect it to be held
 * already.
 */
#include "app/TerminalShow.h"

#include <algorithm>
#include <cstdio>

#include "app/RunMonitor.h"
#include "launch/LaunchReport.h"

namespace app {

namespace {
constexpr int kBarWidth = 30;
// More problems than this go uncounted on the terminal (the log has them all).
constexpr int kProblemLines = 20;
}  // namespace

void TerminalShow::Line(const std::string& text) {
    // The bar has no newline, so it is erased before the text takes its row. Clearing lastBar_
    // below lets an unchanged bar be drawn again.
    if (barShown_) std::fputs("\r\033[K", stderr);
    std::fputs(text.c_str(), stderr);
    std::fputc('\n', stderr);
    barShown_ = false;
    lastBar_.clear();
}

void TerminalShow::DrawBar(bool force) {
    const LaunchReport& r = LaunchReport::Current();
    float v = std::clamp(r.barValue, 0.0f, 1.0f);
    // Adding 0.5 rounds to the nearest cell: 0.25 * 30 = 7.5 gives 8 '#' and 22 '.'. The clamp
    // keeps both counts from going negative.
    int filled = static_cast<int>(v * kBarWidth + 0.5f);
    std::string bar = "  launch [" + std::string(static_cast<size_t>(filled), '#') +
                      std::string(static_cast<size_t>(kBarWidth - filled), '.') + "] " +
                      (r.barText.empty() ? "0%" : r.barText) + "  " + r.stage;
    auto now = std::chrono::steady_clock::now();
    // An unchanged bar is skipped even when forced; a changed one inside the 40 ms is left for a
    // later frame.
    if (bar == lastBar_ || (!force && now - lastDraw_ < std::chrono::milliseconds(40))) return;
    lastBar_ = bar;
    lastDraw_ = now;
    std::fprintf(stderr, "\r\033[K%s", bar.c_str());
    std::fflush(stderr);
    barShown_ = true;
}

void TerminalShow::AfterFrame(const RunMonitor& monitor) {
    if (!enabled_) return;
    std::lock_guard lock(mutex_);
    const auto& stages = LaunchReport::Current().stages;
    // The count is an index into the list, so new entries are noticed only if they are appended.
    for (; stagesShown_ < stages.size(); ++stagesShown_) Line("step   " + stages[stagesShown_]);
    const auto& scenes = monitor.scenes();
    for (; scenesShown_ < scenes.size(); ++scenesShown_) Line("scene  " + scenes[scenesShown_]);
    const auto& views = LaunchReport::Current().viewsOpened;
    for (; viewsShown_ < views.size(); ++viewsShown_) Line("view   " + views[viewsShown_]);
    bool launching = !scenes.empty() && scenes.back() == "GameLauncher";
    if (launching) DrawBar(false);
}

void TerminalShow::Problem(engine::LogType type, const std::string& text) {
    if (!enabled_) return;
    std::lock_guard lock(mutex_);
    if (problemsShown_ >= kProblemLines) {
        ++problemsHidden_;
        return;
    }
    ++problemsShown_;
    std::string first = text.substr(0, text.find('\n'));
    Line(std::string(type == engine::LogType::Warning ? "warning  " : "error  ") + first);
}

void TerminalShow::Finish() {
    if (!enabled_) return;
    std::lock_guard lock(mutex_);
    if (barShown_) std::fputc('\n', stderr);
    barShown_ = false;
    if (problemsHidden_ > 0)
        std::fprintf(stderr, "(%d more errors and warnings in the log)\n", problemsHidden_);
}

}  // namespace app
