#pragma once
// The progress of a long transfer on the command line. On a terminal it is one bar redrawn in
// place (at most ten times a second), with the log's lines printed above it; elsewhere (a pipe,
// a file, CI) it is plain lines: one each time another tenth of the file is on disk, so the
// output stays short and the same for the same run.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>

namespace app {

class ProgressDisplay {
public:
    ProgressDisplay(std::ostream& out, bool terminal, int width = 80);

    // Bytes on disk of a total (0 while unknown). Bytes may go back (a restart from zero).
    void Update(uint64_t now, uint64_t total);
    // A line of its own, above the bar. Safe from any thread.
    void Line(const std::string& text);
    // Leaves the bar at its last state and moves below it.
    void Finish();

    // "[#####-----]  50%  1.5 MB / 3.0 MB": the bar `width` characters wide in all.
    static std::string Bar(uint64_t now, uint64_t total, int width);
    // "512 B", "1.5 KB", "200.0 MB".
    static std::string Size(uint64_t bytes);

private:
    void Draw(bool force);

    std::ostream& out_;
    bool terminal_;
    int width_;
    std::mutex mutex_;
    uint64_t now_ = 0, total_ = 0;
    int lastTenth_ = -1;       // plain lines: the last tenth reported
    bool drawn_ = false;       // terminal: a bar is on the current line
    std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace app
