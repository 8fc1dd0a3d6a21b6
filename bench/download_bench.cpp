// A resumed download of one large file from nginx on loopback: `vantage download` (the in-game
// download panel driven headless) beside `curl -C - -o`, each a fresh process resuming the same
// 200 MB file from its first half.
//
//   BM_VantageDownloadResume : `vantage download URL FILE`. Timed: process start, the panel's
//               template, the size request, the range request streamed into the file in blocks
//               on the transport's worker thread, and the fsync at the end.
//   BM_CurlResume : `curl -s -C - -o FILE URL`. Nothing flushed to disk.
//
// Before each timed part the target is put back to the first 100 MB and the file system is
// flushed, so neither side inherits the other's dirty pages. At the end the program prints the
// ratio of the median times (ours / curl). Run it with bench/run-download-bench.sh.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/NginxServer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr size_t kFileBytes = 200u << 20;
constexpr size_t kResumeFrom = kFileBytes / 2;

int RunProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

struct Fixture {
    fs::path dir;
    std::unique_ptr<vtest::NginxServer> nginx;
    std::string url, skip;
    std::vector<char> firstHalf;
    std::vector<double> oursSeconds, curlSeconds;

    static Fixture& Get() {
        static Fixture f;
        return f;
    }
    Fixture() {
        dir = fs::temp_directory_path() / ("vantage-download-bench-" + std::to_string(getpid()));
        fs::create_directories(dir / "served");
        std::mt19937_64 rng(7);
        std::vector<char> bytes(kFileBytes);
        for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
            uint64_t v = rng();
            std::memcpy(&bytes[i], &v, 8);
        }
        std::ofstream(dir / "served" / "big.bin", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        firstHalf.assign(bytes.begin(), bytes.begin() + kResumeFrom);
        if (!vtest::NginxServer::Installed()) {
            skip = "nginx is not installed";
            return;
        }
        nginx = std::make_unique<vtest::NginxServer>(dir / "served", dir / "nginx");
        if (!nginx->running()) skip = "nginx did not start";
        url = "http://127.0.0.1:" + std::to_string(nginx->port()) + "/big.bin";
    }
    ~Fixture() { Stop(); }
    void Stop() {
        nginx.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The target back at its first half, on disk.
    fs::path Prepare(const std::string& name) {
        fs::path target = dir / name;
        fs::remove(target);
        fs::remove(fs::path(target.string() + ".resume.json"));
        std::ofstream(target, std::ios::binary).write(firstHalf.data(), static_cast<std::streamsize>(firstHalf.size()));
        ::sync();
        return target;
    }
};

void Check(benchmark::State& state, const fs::path& target) {
    std::error_code ec;
    if (fs::file_size(target, ec) != kFileBytes) state.SkipWithError("the resumed file has the wrong length");
}

void BM_VantageDownloadResume(benchmark::State& state) {
    Fixture& f = Fixture::Get();
    if (!f.skip.empty()) return state.SkipWithError(f.skip.c_str());
    for (auto _ : state) {
        state.PauseTiming();
        fs::path target = f.Prepare("ours.bin");
        state.ResumeTiming();
        auto start = Clock::now();
        int rc = RunProgram({VANTAGE_BINARY, "download", f.url, target.string()});
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (rc != 0) return state.SkipWithError("vantage download failed");
        Check(state, target);
        f.oursSeconds.push_back(seconds);
    }
    state.SetBytesProcessed(static_cast<int64_t>(kFileBytes - kResumeFrom) * state.iterations());
}

void BM_CurlResume(benchmark::State& state) {
    Fixture& f = Fixture::Get();
    if (!f.skip.empty()) return state.SkipWithError(f.skip.c_str());
    for (auto _ : state) {
        state.PauseTiming();
        fs::path target = f.Prepare("curl.bin");
        state.ResumeTiming();
        auto start = Clock::now();
        int rc = RunProgram({"/usr/bin/curl", "-s", "-C", "-", "-o", target.string(), f.url});
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (rc != 0) return state.SkipWithError("curl failed");
        Check(state, target);
        f.curlSeconds.push_back(seconds);
    }
    state.SetBytesProcessed(static_cast<int64_t>(kFileBytes - kResumeFrom) * state.iterations());
}

BENCHMARK(BM_VantageDownloadResume)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CurlResume)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Fixture& f = Fixture::Get();
    if (!f.oursSeconds.empty() && !f.curlSeconds.empty()) {
        double ours = Median(f.oursSeconds), theirs = Median(f.curlSeconds);
        std::printf("resume of %zu MB from %zu MB: median vantage download %.1f ms, curl -C - %.1f ms, ratio ours / curl = %.2f\n",
                    kFileBytes >> 20, kResumeFrom >> 20, 1000 * ours, 1000 * theirs, ours / theirs);
    } else if (!f.skip.empty()) {
        std::printf("download benchmark skipped: %s\n", f.skip.c_str());
    }
    f.Stop();
    return 0;
}
