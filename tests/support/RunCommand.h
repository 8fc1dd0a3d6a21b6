#pragma once
// A command run through the shell, as the end-to-end tests run the `vantage` binary: its exit
// status and everything it wrote (standard output and error, in the order written).
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace vtest {

struct CommandResult {
    int status;          // the exit status; -1 when it did not exit by itself (a signal)
    std::string output;  // standard output and standard error together
};

inline CommandResult RunCommand(const std::string& command) {
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return {-1, "cannot start: " + command};
    std::string out;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace vtest
