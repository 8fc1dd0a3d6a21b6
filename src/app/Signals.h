#pragma once
// SIGINT and SIGTERM for the player: the first asks the run to end through its normal quit path
// (the frame loop sees it between frames); a second one ends the process at once, for a quit
// path that hangs. The exit status after a signal is 128 + its number (130, 143).
namespace app {

class QuitSignals {
public:
    // Installs the handlers; the previous ones come back when this goes.
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // The first signal received, or 0.
    static int received();
};

}  // namespace app
