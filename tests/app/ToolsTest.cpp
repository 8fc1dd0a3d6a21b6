// The asset tools end to end: bad arguments give the usage line and status 2, failures leave
// nothing behind, and the cases found wanting (a bare key prefix, a set name with "..", a number
// that is no number, a second server on a used port).
#include <cstdio>
#include <fstream>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "support/Loopback.h"
#include "support/Poll.h"
#include "support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

using Result = vtest::CommandResult;

Result Shell(const std::string& command) { return vtest::RunCommand(command); }

// The path is pasted into shell commands without quotes, so it must hold no spaces or shell
// characters. Tests that cd first also need it to be absolute.
std::string Vantage() { return VANTAGE_BINARY; }

// Lists everything below a folder as relative paths with forward slashes, sorted because directory
// iteration has no fixed order. A missing folder gives the same empty list as an empty one.
std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> out;
    if (!fs::exists(dir)) return out;
    for (auto& e : fs::recursive_directory_iterator(dir)) out.push_back(fs::relative(e.path(), dir).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

// Each test gets its own temporary folder with a two-file asset tree and a key pair, and keeps its
// output under it so that TearDown removes everything.
class Tools : public ::testing::Test {
protected:
    void SetUp() override {
        dir = vtest::MakeTempDir("vantage-tools");
        fs::create_directories(dir / "assets" / "Lua");
        std::ofstream(dir / "assets" / "Configs.json") << "{}";
        std::ofstream(dir / "assets" / "Lua" / "start.lua") << "print('hi')";
        // PackArgs names this key. A fatal failure here makes gtest skip the test body but still
        // run TearDown.
        ASSERT_EQ(Shell(Vantage() + " keygen --out " + (dir / "keys" / "dev").string()).status, 0);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Starts with a space so that it can follow "pack" directly, and further options can be
    // appended. SetUp does not create the "out" folder, so its absence later shows that pack wrote
    // nothing.
    std::string PackArgs() const {
        return " --input " + (dir / "assets").string() + " --output " + (dir / "out").string() + " --key " +
               (dir / "keys" / "dev.key").string();
    }
    fs::path dir;
};

TEST_F(Tools, BadArgumentsGiveTheUsageLineAndStatus2AndWriteNothing) {
    struct Case {
        std::string args;
        std::string message;
        std::string usage;
    };
    const std::string root = " --root " + dir.string();
    // The pack cases with PackArgs are valid except for the one option or argument added, so the
    // message must come from that. "80x" checks that digits followed by other text are refused,
    // not read as 80.
    const Case cases[] = {
        {"pack" + PackArgs() + " --stamp abc", "--stamp needs a whole number of 0 or more (asset_last_update), got 'abc'",
         "usage: vantage pack"},
        {"pack" + PackArgs() + " --stamp -3", "--stamp needs a whole number", "usage: vantage pack"},
        {"pack" + PackArgs() + " --set ../evil", "--set needs one folder name", "usage: vantage pack"},
        {"pack" + PackArgs() + " --set a/b", "--set needs one folder name", "usage: vantage pack"},
        {"pack" + PackArgs() + " --set ..", "--set needs one folder name", "usage: vantage pack"},
        {"pack" + PackArgs() + " --bogus", "unknown option --bogus", "usage: vantage pack"},
        {"pack" + PackArgs() + " stray", "unexpected argument 'stray'", "usage: vantage pack"},
        {"pack --input x", "missing --output", "usage: vantage pack"},
        {"keygen", "missing --out", "usage: vantage keygen"},
        {"keygen --out " + (dir / "k").string() + " --force=yes", "option --force takes no value", "usage: vantage keygen"},
        {"serve", "missing --root", "usage: vantage serve"},
        {"serve" + root + " --port 99999", "--port needs a whole number from 1 to 65535", "usage: vantage serve"},
        {"serve" + root + " --port 80x", "--port needs a whole number", "usage: vantage serve"},
        {"serve" + root + " --fail /a:abc", "--fail: malformed fault rule", "usage: vantage serve"},
        {"serve --root " + (dir / "none").string(), "--root needs a folder", "usage: vantage serve"},
    };
    for (const auto& c : cases) {
        Result r = Shell(Vantage() + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.usage), std::string::npos) << c.args << "\n" << r.output;
        // "stoll" is the text libstdc++ puts in the exceptions of std::stoll; finding it would
        // mean a raw exception message reached the user.
        EXPECT_EQ(r.output.find("stoll"), std::string::npos) << r.output;
    }
    // Checked once after the loop, for all cases together. With "out" as the output folder, a set
    // named "../evil" would land in "evil" beside it, and "k.key" would come from the refused
    // keygen case.
    EXPECT_FALSE(fs::exists(dir / "out"));
    EXPECT_FALSE(fs::exists(dir / "evil"));
    EXPECT_FALSE(fs::exists(dir / "k.key"));
}

TEST_F(Tools, KeygenWithABarePrefixWritesBothFilesOrNothing) {
    fs::create_directories(dir / "cwd");
    // The cd makes "k" a prefix with no folder part, and affects only the child shell, not the
    // test's own working directory.
    Result r = Shell("cd " + (dir / "cwd").string() + " && " + Vantage() + " keygen --out k");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Entries(dir / "cwd"), (std::vector<std::string>{"k.key", "k.pub"}));
    struct stat st{};
    ASSERT_EQ(stat((dir / "cwd" / "k.key").c_str(), &st), 0);
    // The mask drops the file type bits; 0600 leaves the private key readable and writable by its
    // owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Shell("cd " + (dir / "cwd").string() + " && " + Vantage() + " keygen --out k").status, 1);  // no --force

    // The public key cannot be written (its temporary name is taken by a folder): no key either.
    fs::create_directories(dir / "fail" / "k.pub.tmp" / "blocked");
    // The folder in the way is not empty, so neither a plain remove nor a rename over it can clear
    // it.
    r = Shell(Vantage() + " keygen --out " + (dir / "fail" / "k").string());
    EXPECT_EQ(r.status, 1) << r.output;
    // The exact listing also rules out leftovers such as a temporary file for the private key.
    EXPECT_EQ(Entries(dir / "fail"), (std::vector<std::string>{"k.pub.tmp", "k.pub.tmp/blocked"}));
}

TEST_F(Tools, PackThatFailsMidwayLeavesNothingBehind) {
    // The archive's build name is taken by a folder: the plain assets are staged by then.
    fs::create_directories(dir / "out" / "0.0.3.Lua.zip" / "blocked");
    Result r = Shell(Vantage() + " pack" + PackArgs());
    EXPECT_EQ(r.status, 1) << r.output;
    // Only the obstacle is left, so whatever was staged before the failure has been removed.
    EXPECT_EQ(Entries(dir / "out"), (std::vector<std::string>{"0.0.3.Lua.zip", "0.0.3.Lua.zip/blocked"}));
    fs::remove_all(dir / "out");
    // With the obstacle gone the same input packs, which ties the earlier failure to it. The set
    // name becomes the folder under the output, here "0.0.4".
    r = Shell(Vantage() + " pack" + PackArgs() + " --stamp 7 --set 0.0.4");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("asset_last_update 7"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::exists(dir / "out" / "0.0.4" / "assets" / "Lua.zip"));
}

TEST_F(Tools, ASecondServerOnAUsedPortFails) {
    int port = vtest::FreeLoopbackPort();
    // Built before the fork, so the child only passes on a finished string.
    std::string portText = std::to_string(port);
    pid_t first = fork();
    if (first == 0) {
        freopen("/dev/null", "w", stdout);
        execl(VANTAGE_BINARY, VANTAGE_BINARY, "serve", "--root", dir.c_str(), "--port", portText.c_str(), nullptr);
        // Reached only if execl fails. _exit skips the exit handlers and stream flushing the child
        // inherited from the test process.
        _exit(127);
    }
    // The second server may start only once the first one accepts connections; otherwise it could
    // win the port itself.
    ASSERT_TRUE(vtest::PollUntil([port] { return vtest::Accepts(port); }, first));
    Result second = Shell(Vantage() + " serve --root " + dir.string() + " --port " + portText);
    kill(first, SIGTERM);
    int status = 0;
    waitpid(first, &status, 0);
    EXPECT_EQ(second.status, 1) << second.output;
    EXPECT_NE(second.output.find("vantage serve: port " + portText + " in use"), std::string::npos) << second.output;
    // A process killed by SIGTERM's default action would fail WIFEXITED, so the server has to
    // handle the signal and return 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);  // the first one stopped cleanly
}

// The player's start-up loads no HTTP server library (cpp-httplib sets up OpenSSL as it loads):
// `vantage serve` brings it in with its module, on demand.
TEST(PlayerStartUp, LoadsNoServerLibraryWhichServeLoadsOnDemand) {
    // With this variable set, the glibc loader prints the libraries linked at start-up and exits
    // without running the program, as ldd does. Libraries opened later by dlopen do not appear.
    Result loaded = Shell("LD_TRACE_LOADED_OBJECTS=1 " + Vantage());
    // Without this check, empty output would pass the httplib check below.
    ASSERT_NE(loaded.output.find("libcurl"), std::string::npos) << loaded.output;  // the loader listed them
    EXPECT_EQ(loaded.output.find("httplib"), std::string::npos) << loaded.output;
    Result serve = Shell(Vantage() + " serve --help");
    EXPECT_EQ(serve.status, 0) << serve.output;
    // rfind with position 0 matches only at the very start, so nothing may be printed before the
    // usage line.
    EXPECT_EQ(serve.output.rfind("usage: vantage serve", 0), 0u) << serve.output;
}

}  // namespace

namespace {

// A run loads the inspector's server module only when asked to inspect.
TEST(PlayerStartUp, LoadsTheInspectorModuleOnlyUnderInspect) {
    auto data = vtest::MakeTempDir("vantage-inspect-load");
    std::string run = Vantage() + " run --frames 1 --data " + (data / "d").string() + " --asset-url http://127.0.0.1:1";
    // LD_DEBUG=files logs each object the loader opens, including those from dlopen, while the
    // program really runs. The log goes to stderr by default, so the captured output must include
    // it.
    Result plain = Shell("LD_DEBUG=files " + run);
    EXPECT_EQ(plain.status, 0) << plain.output;
    EXPECT_EQ(plain.output.find("vantage-inspect.so"), std::string::npos) << plain.output;
    // Port 0 lets the system pick a free port, which is why the address expected below stops at
    // the colon.
    Result inspected = Shell("LD_DEBUG=files " + run + " --inspect 127.0.0.1:0");
    EXPECT_EQ(inspected.status, 0) << inspected.output;
    EXPECT_NE(inspected.output.find("vantage-inspect.so"), std::string::npos) << inspected.output;
    EXPECT_NE(inspected.output.find("vantage run: inspector on http://127.0.0.1:"), std::string::npos) << inspected.output;
    std::filesystem::remove_all(data);
}

// --inspect takes HOST:PORT; an address other than loopback needs its own flag and is warned about.
TEST(PlayerStartUp, InspectAddressesAreCheckedAndOnlyLoopbackIsServedWithoutAFlag) {
    auto data = vtest::MakeTempDir("vantage-inspect-address");
    std::string run = Vantage() + " run --frames 1 --data " + (data / "d").string() + " --asset-url http://127.0.0.1:1";
    struct Case {
        std::string args;
        int status;
        std::string output;
    } cases[] = {
        {" --inspect 8123", 2, "--inspect needs HOST:PORT, got '8123'"},
        {" --inspect 127.0.0.1:70000", 2, "a host and a port from 0 to 65535"},
        {" --inspect :80", 2, "--inspect needs HOST:PORT"},
        {" --inspect 0.0.0.0:0", 2, "is not a loopback address"},
        {" --inspect 127.0.0.1.example.com:0", 2, "is not a loopback address"},
        {" --inspect-any-address", 2, "--inspect-any-address goes with --inspect"},
        {" --inspect 0.0.0.0:0 --inspect-any-address", 0, "not on loopback: anyone who reaches it can see and change the game"},
    };
    for (const Case& c : cases) {
        Result r = Shell(run + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.output;
        EXPECT_NE(r.output.find(c.output), std::string::npos) << c.args << ": " << r.output;
    }
    std::filesystem::remove_all(data);
}

}  // namespace
