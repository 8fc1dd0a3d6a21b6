// A whole update from a real nginx on a loopback port, started and stopped by the test itself.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "hotupdate/HotUpdateFixture.h"

namespace {

using vtest::ReadText;
namespace fs = std::filesystem;

int FreeLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

bool Accepts(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

class Nginx : public vtest::HotUpdateTest {
protected:
    static constexpr const char* kNginx = "/usr/sbin/nginx";
    void SetUp() override {
        if (access(kNginx, X_OK) != 0) GTEST_SKIP() << "nginx is not installed";
        HotUpdateTest::SetUp();
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (http) HotUpdateTest::TearDown();
    }
    int ServerPort() override {
        if (port_) return port_;
        port_ = FreeLoopbackPort();
        fs::path prefix = work / "nginx";
        fs::create_directories(prefix / "logs");
        vtest::WriteText(prefix / "nginx.conf",
                         "daemon off; master_process off; worker_processes 1; pid " + (prefix / "nginx.pid").string() +
                             ";\nerror_log " + (prefix / "logs/error.log").string() +
                             ";\nevents { worker_connections 256; }\nhttp {\n  access_log off;\n"
                             "  client_body_temp_path " + (prefix / "tmp").string() + ";\n" +
                             "  server { listen 127.0.0.1:" + std::to_string(port_) + "; root " + server.string() +
                             "; }\n}\n");
        pid_ = fork();
        if (pid_ == 0) {
            execl(kNginx, kNginx, "-c", (prefix / "nginx.conf").c_str(), "-p", prefix.c_str(), nullptr);
            _exit(127);
        }
        for (int i = 0; i < 500 && !Accepts(port_); ++i) usleep(10000);
        return port_;
    }
    pid_t pid_ = 0;
    int port_ = 0;
};

TEST_F(Nginx, AWholeUpdateFromNginx) {
    ASSERT_TRUE(Accepts(port_)) << ReadText(work / "nginx/logs/error.log");
    RunUpdate();
    ASSERT_EQ(Assets().updateStatus().outcome, Framework::UpdateOutcome::Completed) << Assets().updateStatus().detail;
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(ReadText(Patch() / "Configs/b.json"), R"({"b":1})");
    EXPECT_EQ(ReadText(Patch() / "assets/Lua/start.txt"), "print('new start')");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].size(), 3u);
}

TEST_F(Nginx, AMissingFileOnTheServerGivesUpAfterItsRetries) {
    fs::remove(Served("Configs/b.json"));
    RunUpdate();
    EXPECT_EQ(Assets().updateStatus().reason, Framework::UpdateGiveUpReason::RetriesExhausted);
    EXPECT_TRUE(vtest::Snapshot(Patch()).empty());
}

}  // namespace
