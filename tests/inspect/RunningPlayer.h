#pragma once
// A `vantage run --inspect 127.0.0.1:0` process for the tests that talk to a live inspector: it
// plays the built-in content until stopped, and tells the port it listens on.
#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "support/EngineFixture.h"

namespace vtest {

class RunningPlayer {
public:
    // Starts the player with `extra` arguments and waits (up to a minute, for slow sanitizer
    // builds) until its inspector listens; port() is 0 when it never did.
    explicit RunningPlayer(std::vector<std::string> extra = {}) : dir_(MakeTempDir("vantage-inspect")) {
        std::vector<std::string> args = {VANTAGE_BINARY, "run", "--data", (dir_ / "data").string(), "--asset-url",
                                         "http://127.0.0.1:1", "--inspect", "127.0.0.1:0", "--log",
                                         (dir_ / "run.log").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        pid_ = fork();
        if (pid_ == 0) {
            std::FILE* out = std::freopen((dir_ / "stderr.txt").c_str(), "w", stderr);
            (void)out;
            std::FILE* none = std::freopen("/dev/null", "w", stdout);
            (void)none;
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(VANTAGE_BINARY, argv.data());
            _exit(127);
        }
        const std::regex line("inspector on http://127\\.0\\.0\\.1:([0-9]+)/");
        for (int i = 0; i < 6000 && port_ == 0 && Alive(); ++i) {
            std::smatch m;
            std::string text = Stderr();
            if (std::regex_search(text, m, line)) port_ = std::stoi(m[1]);
            else std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~RunningPlayer() {
        Stop();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Ends the run as Ctrl-C would; the exit status (-1 when it did not exit normally).
    int Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGINT);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return status_;
    }
    int port() const { return port_; }
    std::string Stderr() const { return Read(dir_ / "stderr.txt"); }
    std::string Log() const { return Read(dir_ / "run.log"); }

private:
    bool Alive() {
        int status = 0;
        if (pid_ <= 0 || waitpid(pid_, &status, WNOHANG) == 0) return pid_ > 0;
        pid_ = -1;  // ended by itself: reaped here, never signalled later
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir_;
    pid_t pid_ = -1;
    int port_ = 0;
    int status_ = -1;
};

}  // namespace vtest
