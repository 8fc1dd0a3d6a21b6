/*
 * Swaps in one handler for SIGINT and SIGTERM during the object's lifetime and keeps the first
 * signal's number in a file-wide atomic that received() reads.
 */
#include "app/Signals.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace app {

namespace {

std::atomic<int> first{0};
struct sigaction previousInt, previousTerm;

void OnSignal(int sig) {
    int expected = 0;
    // The exchange succeeds only from 0, so a repeated SIGINT leaves with 128 + 2 = 130; _exit
    // skips destructors and stdio flushing.
    if (!first.compare_exchange_strong(expected, sig)) _exit(128 + sig);  // the second one: at once
}

}  // namespace

QuitSignals::QuitSignals() {
    first = 0;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInt);
    sigaction(SIGTERM, &action, &previousTerm);
}

QuitSignals::~QuitSignals() {
    sigaction(SIGINT, &previousInt, nullptr);
    sigaction(SIGTERM, &previousTerm, nullptr);
}

int QuitSignals::received() { return first; }

}  // namespace app
