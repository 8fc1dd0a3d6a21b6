#pragma once
// Waiting on another process (a server coming up, a line appearing in a child's log): polls
// until the thing happens, the child has exited, or a minute has passed. The wait ends as soon
// as the condition holds, so the limit costs nothing when all is well; it is generous because a
// sanitizer build on a busy machine can take seconds to start a child.
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <thread>

namespace vtest {

inline constexpr double kChildWaitSeconds = 60;

// Whether the child has exited, without reaping it (its status stays for waitpid).
inline bool ChildExited(pid_t child) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
}

// Polls `done` every 10 ms; gives up once `child` (when positive) has exited or `seconds` have
// passed. Returns whether `done` held.
inline bool PollUntil(const std::function<bool()>& done, pid_t child = 0, double seconds = kChildWaitSeconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if ((child > 0 && ChildExited(child)) || std::chrono::steady_clock::now() > until) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace vtest
