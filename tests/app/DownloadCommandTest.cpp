// `vantage download URL FILE` end to end, against `vantage serve`'s server and nginx: plain
// progress lines into a pipe, exit statuses, a kill mid-transfer followed by a resume, Ctrl-C,
// and a file changed on the server between two runs. The finished file's SHA-256 must equal
// the served file's every time.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include <gtest/gtest.h>

#include "engine/io/Digest.h"
#include "net/tooling/StaticServer.h"
#include "support/EngineFixture.h"
#include "support/FileText.h"
#include "support/NginxServer.h"
#include "support/RunCommand.h"

namespace {

namespace fs = std::filesystem;
using vantage::tooling::FaultKind;

using Result = vtest::CommandResult;

Result Download(const std::string& args) { return vtest::RunCommand(std::string(VANTAGE_BINARY) + " download " + args); }

// Bytes that tell their offsets apart.
std::string Pattern(size_t size, uint32_t seed) {
    // A 32-bit xorshift stream, repeatable for a given seed and size. The multiplication wraps
    // modulo 2^32 and spreads small seeds far apart: seed 1 starts at 2654435762, seed 2 at
    // 1013904227. The state must not start at zero, since the shifts and xors would then yield
    // zeros for ever.
    std::string out(size, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (auto& c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return out;
}

// `vantage download` in the background, its output into a file.
pid_t Spawn(const std::string& url, const fs::path& file, const fs::path& output) {
    pid_t pid = fork();
    if (pid == 0) {
        // Runs in the child only, so the test's own stdout is untouched. stderr is not redirected
        // and will not be in the output file.
        freopen(output.c_str(), "w", stdout);
        execl(VANTAGE_BINARY, VANTAGE_BINARY, "download", url.c_str(), file.c_str(), nullptr);
        // Reached only if execl fails. _exit skips the exit handlers and stdio flushing of the
        // test process this child was copied from.
        _exit(127);
    }
    return pid;
}

// Polls every 10 ms for at most 1000 rounds, roughly ten seconds, then gives false.
bool WaitForBytes(const fs::path& file, uintmax_t bytes) {
    for (int i = 0; i < 1000; ++i) {
        std::error_code ec;
        // For a file that does not exist yet, file_size returns the largest uintmax_t, which
        // passes the comparison, so the error code has to be checked as well.
        if (fs::file_size(file, ec) >= bytes && !ec) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Folds both ways of ending into one number: an exit status stays as it is, death by a signal
// becomes negative. A process killed by SIGKILL gives -9, one that exits with 130 gives 130.
int WaitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

class DownloadCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir = vtest::MakeTempDir("vantage-download");
        root = dir / "served";
        fs::create_directories(root);
        // The "out" folder is not created here, so a first download has to make it.
        target = dir / "out" / "file.bin";
    }
    void TearDown() override { fs::remove_all(dir); }
    void Serve(const std::string& bytes) {
        vtest::WriteText(root / "file.bin", bytes);
        // Static, so it grows with every call in the process: each served file is dated a further
        // second ahead. Two versions written within the same second still get different
        // modification times.
        static int bump = 0;
        fs::last_write_time(root / "file.bin", fs::file_time_type::clock::now() + std::chrono::seconds(++bump));
        served = bytes;
    }
    // A missing file gives a text no digest can equal, so the comparison fails readably.
    std::string Sha256OnDisk() const { return engine::Sha256HexOfFile(target).value_or("(no file)"); }

    fs::path dir, root, target;
    std::string served;
};

TEST_F(DownloadCommand, FetchesResumesAndReportsInPlainLines) {
    Serve(Pattern(200000, 1));
    vantage::tooling::StaticServer server(root);
    server.Start();
    const std::string url = server.BaseUrl() + "file.bin";

    Result fresh = Download(url + " " + target.string());
    ASSERT_EQ(fresh.status, 0) << fresh.output;
    EXPECT_EQ(Sha256OnDisk(), engine::Sha256Hex(served));
    EXPECT_NE(fresh.output.find("download: 100% (200000 of 200000 bytes)"), std::string::npos) << fresh.output;
    EXPECT_NE(fresh.output.find("下载完成"), std::string::npos) << fresh.output;
    EXPECT_EQ(fresh.output.find('\r'), std::string::npos) << "no bar redrawn into a pipe";

    Result again = Download(url + " " + target.string());
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_NE(again.output.find("200000 bytes, complete already"), std::string::npos) << again.output;

    // A partial file, a server that drops the body once and one that ignores ranges once.
    struct Case {
        const char* name;
        FaultKind fault;
        int firstStatus;
    };
    for (const Case& c : {Case{"dropped mid-body", FaultKind::Drop, 1}, Case{"no ranges", FaultKind::NoRange, 0}}) {
        // A true prefix of the served file, a quarter of its 200000 bytes, takes the place of the
        // complete file left by the step before.
        vtest::WriteText(target, served.substr(0, 50000));
        server.ClearFaults();
        server.AddFault({c.fault, "/file.bin", 0, 0, 1});
        Result first = Download(url + " " + target.string());
        EXPECT_EQ(first.status, c.firstStatus) << c.name << "\n" << first.output;
        // Only the dropped transfer gets here: its fault is used up by the first run, so the
        // second can finish the file.
        if (first.status != 0) {
            Result second = Download(url + " " + target.string());
            EXPECT_EQ(second.status, 0) << c.name << "\n" << second.output;
        }
        EXPECT_EQ(Sha256OnDisk(), engine::Sha256Hex(served)) << c.name;
    }
}

TEST_F(DownloadCommand, BadInvocationsFailWithAClearMessage) {
    struct Case {
        std::string args;
        int status;
        std::string message;
    };
    // Status 2 marks a command line that is refused; the unreachable port and the malformed digest
    // give 1. For the unreachable port only the message's prefix is compared.
    const Case cases[] = {
        {"", 2, "needs a URL and a FILE"},
        {"ftp://host/file " + target.string(), 2, "is not an http:// or https:// address"},
        {"http://127.0.0.1:1/file " + dir.string(), 2, "is a folder, not a file"},
        {"http://127.0.0.1:1/file " + target.string() + " --bogus", 2, "unknown option --bogus"},
        {"http://127.0.0.1:1/file " + target.string(), 1, "vantage download: "},
        {"http://127.0.0.1:1/file " + target.string() + " --sha256 xyz", 1, "is not 64 hexadecimal digits"},
    };
    for (const auto& c : cases) {
        Result r = Download(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
    EXPECT_FALSE(fs::exists(target)) << "a failed start leaves no empty file";
}

class NginxDownload : public DownloadCommand {
protected:
    void SetUp() override {
        // Skipping comes before the base SetUp, so neither folders nor a server are made.
        if (!vtest::NginxServer::Installed()) GTEST_SKIP() << "nginx is not installed";
        DownloadCommand::SetUp();
        Serve(Pattern(400000, 2));
        // Under /slow/ the same file is sent at full speed for 64 KiB, then at 16 KiB a second.
        // The remaining 334464 bytes take about 20 seconds, which leaves time to signal a download
        // that has passed 65536 bytes.
        nginx = std::make_unique<vtest::NginxServer>(
            root, dir / "nginx", "location /slow/ { alias " + root.string() + "/; limit_rate_after 64k; limit_rate 16k; }");
        ASSERT_TRUE(nginx->running()) << nginx->ErrorLog();
    }
    std::string Fast() const { return nginx->BaseUrl() + "file.bin"; }
    std::string Slow() const { return nginx->BaseUrl() + "slow/file.bin"; }
    std::unique_ptr<vtest::NginxServer> nginx;
};

TEST_F(NginxDownload, AKilledDownloadResumesFromTheBytesOnDisk) {
    pid_t pid = Spawn(Slow(), target, dir / "killed.txt");
    ASSERT_TRUE(WaitForBytes(target, 65536));
    kill(pid, SIGKILL);
    // Waiting also guarantees that the process writes nothing more before the partial file is
    // read. A negative result shows it was still running when killed.
    EXPECT_EQ(WaitFor(pid), -SIGKILL);
    const std::string partial = vtest::ReadText(target);
    ASSERT_LT(partial.size(), served.size());
    EXPECT_EQ(served.compare(0, partial.size(), partial), 0) << "only served bytes are on disk";

    Result resumed = Download(Fast() + " " + target.string());
    ASSERT_EQ(resumed.status, 0) << resumed.output;
    EXPECT_NE(resumed.output.find("holds " + std::to_string(partial.size()) + " of 400000 bytes"), std::string::npos)
        << resumed.output;
    EXPECT_EQ(Sha256OnDisk(), engine::Sha256Hex(served));
}

TEST_F(NginxDownload, CtrlCPausesAndTheNextRunResumes) {
    pid_t pid = Spawn(Slow(), target, dir / "paused.txt");
    ASSERT_TRUE(WaitForBytes(target, 65536));
    kill(pid, SIGINT);
    // 128 + 2, as an ordinary exit status: had SIGINT's default action ended the process, WaitFor
    // would give -2.
    EXPECT_EQ(WaitFor(pid), 130);
    std::string output = vtest::ReadText(dir / "paused.txt");
    EXPECT_NE(output.find("暂停下载"), std::string::npos) << output;
    EXPECT_NE(output.find("run the same command again to resume"), std::string::npos) << output;

    Result resumed = Download(Fast() + " " + target.string());
    ASSERT_EQ(resumed.status, 0) << resumed.output;
    EXPECT_EQ(Sha256OnDisk(), engine::Sha256Hex(served));
}

TEST_F(NginxDownload, AFileChangedBetweenTwoRunsIsFetchedAgainWhole) {
    pid_t pid = Spawn(Slow(), target, dir / "first.txt");
    ASSERT_TRUE(WaitForBytes(target, 65536));
    kill(pid, SIGKILL);
    WaitFor(pid);
    // Replaces the file while nginx keeps running, and updates `served`, so the last check
    // compares with the new bytes. The partial file holds at least 65536 bytes of the old pattern;
    // keeping them would spoil the digest.
    Serve(Pattern(300000, 3));  // a new version: new length, new ETag

    Result second = Download(Fast() + " " + target.string());
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(Sha256OnDisk(), engine::Sha256Hex(served));
}

}  // namespace
