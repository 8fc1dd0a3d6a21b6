/*
 * Turns the byte counts of a transfer into a bar redrawn in place or, without a terminal, one line
 * per tenth. Update stores the counts, then either hands over to Draw or prints when the tenth has
 * changed. Update, Line and Finish each hold mutex_ for their whole body, so log lines and the bar
 * cannot interleave.
 */
#include "app/ProgressDisplay.h"

#include <algorithm>
#include <cstdio>

namespace app {

namespace {
int PercentOf(uint64_t now, uint64_t total) {
    if (total == 0) return 0;
    // The product is taken in double because now * 100 could overflow 64 bits; a count past the
    // total stays at 100.
    return static_cast<int>(std::min<uint64_t>(100, static_cast<uint64_t>(static_cast<double>(now) * 100.0 /
                                                                            static_cast<double>(total))));
}
}  // namespace

ProgressDisplay::ProgressDisplay(std::ostream& out, bool terminal, int width)
    : out_(out), terminal_(terminal), width_(std::max(width, 30)) {}

std::string ProgressDisplay::Size(uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " B";
    const char* units[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

std::string ProgressDisplay::Bar(uint64_t now, uint64_t total, int width) {
    int percent = PercentOf(now, total);
    char tail[96];
    std::snprintf(tail, sizeof tail, " %3d%%  %s / %s", percent, Size(now).c_str(),
                  total ? Size(total).c_str() : "?");
    // At width 80 a 22-character tail leaves 56 cells, 28 of them filled at 50%. The floor of 10
    // lets a very narrow bar exceed its width.
    int inner = std::max(10, width - 2 - static_cast<int>(std::string(tail).size()));
    int filled = total ? static_cast<int>(static_cast<int64_t>(inner) * percent / 100) : 0;
    return "[" + std::string(filled, '#') + std::string(inner - filled, '-') + "]" + tail;
}

void ProgressDisplay::Update(uint64_t now, uint64_t total) {
    std::lock_guard lock(mutex_);
    now_ = now;
    total_ = total;
    if (terminal_) return Draw(false);
    if (total == 0) return;
    int tenth = PercentOf(now, total) / 10;
    // Any change prints, not just growth, so a restart from zero is reported again.
    if (tenth == lastTenth_) return;
    lastTenth_ = tenth;
    out_ << "download: " << tenth * 10 << "% (" << now << " of " << total << " bytes)\n" << std::flush;
}

void ProgressDisplay::Line(const std::string& text) {
    std::lock_guard lock(mutex_);
    if (terminal_ && drawn_) out_ << "\r\033[K";
    out_ << text << "\n";
    if (terminal_ && drawn_) Draw(true);
    out_ << std::flush;
}

void ProgressDisplay::Finish() {
    std::lock_guard lock(mutex_);
    if (terminal_) {
        Draw(true);
        out_ << "\n" << std::flush;
        drawn_ = false;
    }
}

// The caller must hold mutex_. A throttled draw loses nothing, since the counts stay stored for
// the next one.
void ProgressDisplay::Draw(bool force) {
    auto now = std::chrono::steady_clock::now();
    if (!force && drawn_ && now - lastDraw_ < std::chrono::milliseconds(100)) return;
    lastDraw_ = now;
    out_ << "\r\033[K" << Bar(now_, total_, width_) << std::flush;
    drawn_ = true;
}

}  // namespace app
