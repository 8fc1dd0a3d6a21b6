// A whole update from a real nginx on a loopback port, started and stopped by the test itself.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "hotupdate/HotUpdateFixture.h"
#include "support/Loopback.h"

namespace {

using vtest::ReadText;
namespace fs = std::filesystem;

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
        port_ = vtest::FreeLoopbackPort();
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
        for (int i = 0; i < 500 && !vtest::Accepts(port_); ++i) usleep(10000);
        return port_;
    }
    pid_t pid_ = 0;
    int port_ = 0;
};

TEST_F(Nginx, AWholeUpdateFromNginx) {
    ASSERT_TRUE(vtest::Accepts(port_)) << ReadText(work / "nginx/logs/error.log");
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
