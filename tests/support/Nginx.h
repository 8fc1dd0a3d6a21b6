#pragma once
// A real nginx serving a folder on a loopback port, started and stopped by a test or benchmark
// itself (one worker, no daemon, everything below its own folder). Header only, no test
// framework.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Loopback.h"

namespace vtest {

class Nginx {
public:
    static constexpr const char* kBinary = "/usr/sbin/nginx";
    static bool Installed() { return access(kBinary, X_OK) == 0; }

    // `dir` holds nginx's configuration, logs and temporary folders; `workerConnections` must
    // cover the client's parallel connections.
    Nginx(std::filesystem::path root, std::filesystem::path dir, int workerConnections = 256)
        : root_(std::move(root)), dir_(std::move(dir)), workerConnections_(workerConnections) {}
    Nginx(const Nginx&) = delete;
    Nginx& operator=(const Nginx&) = delete;
    ~Nginx() { Stop(); }

    // Starts on a free port; false (see errorLog()) when it does not come up.
    bool Start() {
        port_ = FreeLoopbackPort();
        std::filesystem::create_directories(dir_ / "logs");
        std::filesystem::create_directories(dir_ / "tmp");
        std::string tmp = (dir_ / "tmp").string();
        std::ofstream(dir_ / "nginx.conf")
            << "daemon off; master_process off; worker_processes 1; pid " << (dir_ / "nginx.pid").string()
            << ";\nerror_log " << errorLog().string() << ";\nevents { worker_connections " << workerConnections_
            << "; }\nhttp {\n  access_log off;\n  sendfile on; tcp_nopush on; keepalive_requests 10000;\n"
            << "  client_body_temp_path " << tmp << "/body;\n  proxy_temp_path " << tmp << "/proxy;\n"
            << "  fastcgi_temp_path " << tmp << "/fastcgi;\n  uwsgi_temp_path " << tmp << "/uwsgi;\n"
            << "  scgi_temp_path " << tmp << "/scgi;\n"
            << "  server { listen 127.0.0.1:" << port_ << "; root " << root_.string() << "; }\n}\n";
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);  // a run killed midway leaves no server behind
            execl(kBinary, kBinary, "-c", (dir_ / "nginx.conf").c_str(), "-p", dir_.c_str(), nullptr);
            _exit(127);
        }
        for (int i = 0; i < 500 && !Accepts(port_); ++i) usleep(10000);
        return Accepts(port_);
    }
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    int port() const { return port_; }
    std::filesystem::path errorLog() const { return dir_ / "logs/error.log"; }

private:
    std::filesystem::path root_, dir_;
    int workerConnections_;
    int port_ = 0;
    pid_t pid_ = 0;
};

}  // namespace vtest
