#pragma once
// nginx on a free loopback port serving one folder, started by a test or a benchmark and
// stopped with it (and with the process: a killed test leaves no server behind). One worker, no
// daemon; `extra` adds directives to the server block (a throttled or range-less location;
// RangeLog(work) to log each request with its range headers, read back with AccessLog()).
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/Loopback.h"
#include "support/Poll.h"

namespace vtest {

class NginxServer {
public:
    static constexpr const char* kBinary = "/usr/sbin/nginx";
    static bool Installed() { return access(kBinary, X_OK) == 0; }
    // For `extra` of a server working below `work`: one line per request, "METHOD URI STATUS
    // range=RANGE if-range=IF-RANGE".
    static std::string RangeLog(const std::filesystem::path& work) {
        return "access_log " + AccessLogPath(work).string() + " ranges;";
    }

    // Starts serving `root`; its configuration, logs and temporary files go below `work`.
    NginxServer(const std::filesystem::path& root, const std::filesystem::path& work, const std::string& extra = "")
        : work_(work) {
        std::filesystem::create_directories(work / "logs");
        std::filesystem::create_directories(work / "tmp");
        // The port is free when picked, but another process may bind it before nginx does; nginx
        // then exits at once, and the next free port is tried.
        for (int attempt = 0; attempt < 3; ++attempt) {
            port_ = FreeLoopbackPort();
            Launch(root, work, extra);
            if (PollUntil([this] { return Accepts(port_); }, pid_) || !ChildExited(pid_)) break;
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
    }
    ~NginxServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    bool running() const { return Accepts(port_); }
    int port() const { return port_; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::filesystem::path ErrorLogPath() const { return work_ / "logs/error.log"; }
    std::string ErrorLog() const { return Read(ErrorLogPath()); }
    // The requests logged so far under RangeLog.
    std::string AccessLog() const { return Read(AccessLogPath(work_)); }

private:
    // Writes the configuration for port_ and starts nginx on it in the foreground.
    void Launch(const std::filesystem::path& root, const std::filesystem::path& work, const std::string& extra) {
        std::string tmp = (work / "tmp").string();
        std::ofstream(work / "nginx.conf")
            << "daemon off; master_process off; worker_processes 1; pid " << (work / "nginx.pid").string()
            << ";\nerror_log " << ErrorLogPath().string() << ";\nevents { worker_connections 1024; }\nhttp {\n"
            << "  access_log off; sendfile on; tcp_nopush on; keepalive_requests 10000;\n"
            << "  log_format ranges escape=none '$request_method $uri $status range=$http_range if-range=$http_if_range';\n"
            << "  client_body_temp_path " << tmp << "/body; proxy_temp_path " << tmp << "/proxy;\n"
            << "  fastcgi_temp_path " << tmp << "/fastcgi; uwsgi_temp_path " << tmp << "/uwsgi;\n"
            << "  scgi_temp_path " << tmp << "/scgi;\n"
            << "  server {\n    listen 127.0.0.1:" << port_ << ";\n    root " << root.string() << ";\n    " << extra
            << "\n  }\n}\n";
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            execl(kBinary, kBinary, "-c", (work / "nginx.conf").c_str(), "-p", work.c_str(), nullptr);
            _exit(127);
        }
    }
    static std::filesystem::path AccessLogPath(const std::filesystem::path& work) { return work / "logs/access.log"; }
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path work_;
    int port_ = 0;
    pid_t pid_ = 0;
};

}  // namespace vtest
