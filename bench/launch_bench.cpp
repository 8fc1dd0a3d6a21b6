// What one launch of the player costs: CPU time (user + system) and peak resident memory of a
// whole `vantage` process, from exec to exit, as the kernel accounts it (wait4's rusage).
//
//   BM_ProcessOnly        `vantage --help`: the dynamic loader maps every shared library, the
//                         static constructors run, main prints and returns. The floor of any
//                         launch.
//   BM_PlayerStartOnly    `vantage run --frames 0`: the engine, its modules and the first scene
//                         are made and torn down again; no frame runs.
//   BM_PlayerLaunchAndBack `vantage run` to the home view and back out: the launcher scene, the
//                         hot-update check against an address that refuses the connection (so
//                         no network time is counted, only the work on our side), the
//                         configuration and player data, the preloads, the start module, the
//                         home view, then a quit. The number of frames is checked once before
//                         timing: the run must have opened the home view.
//   BM_ServeModuleLoad    `vantage serve --help`: loads the dev server's module (cpp-httplib and
//                         its OpenSSL set-up) and prints its usage. The difference to
//                         BM_ProcessOnly is what every launch paid while the server was linked
//                         into the player.
//
// Counters: cpu_ms (user + system per launch) and rss_mb (peak resident set per launch), both
// averaged over the iterations; the wall time per launch is the benchmark's own time. Run with
// `bench/launch_bench --benchmark_repetitions=5` for medians.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Frames of the launch run: the home view opens after about 35 fixed-step frames against a
// refused server; the rest is margin, and headless frames cost next to nothing.
constexpr int kLaunchFrames = 60;
// The home view's line, written when it opens.
constexpr const char* kHomeOpen = "HomePanel: open";

struct Usage {
    double cpuMs = 0;
    double rssMb = 0;
    int status = -1;
};

double Ms(const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; }

// Runs the player with `args`, its output thrown away, and returns what the kernel accounted.
Usage Launch(const std::vector<std::string>& args) {
    std::vector<std::string> argv{VANTAGE_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);

    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&io, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, raw[0], &io, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    if (rc != 0) throw std::runtime_error(std::string("cannot start ") + raw[0]);

    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("wait4 failed");
    Usage out;
    out.cpuMs = Ms(usage.ru_utime) + Ms(usage.ru_stime);
    out.rssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

fs::path ScratchDir() {
    static const fs::path dir = fs::temp_directory_path() / ("vantage-launch-bench-" + std::to_string(::getpid()));
    return dir;
}

std::vector<std::string> RunArgs(int frames, const fs::path& data, const fs::path& log = {}) {
    std::vector<std::string> args{"run", "--frames", std::to_string(frames), "--data", data.string(),
                                  "--asset-url", "http://127.0.0.1:1/"};
    if (!log.empty()) args.insert(args.end(), {"--log", log.string()});
    return args;
}

// A fresh data folder for every launch, made outside the timing: a first launch each time.
fs::path FreshData() {
    fs::path data = ScratchDir() / "data";
    fs::remove_all(data);
    fs::create_directories(data);
    return data;
}

void Measure(benchmark::State& state, const std::function<std::vector<std::string>()>& argsOf) {
    double cpu = 0, rss = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> args = argsOf();
        state.ResumeTiming();
        Usage u = Launch(args);
        state.PauseTiming();
        if (u.status != 0) {
            state.SkipWithError("the player exited with a failure status");
            break;
        }
        cpu += u.cpuMs;
        rss += u.rssMb;
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["rss_mb"] = benchmark::Counter(rss, benchmark::Counter::kAvgIterations);
}

void BM_ProcessOnly(benchmark::State& state) {
    Measure(state, [] { return std::vector<std::string>{"--help"}; });
}

void BM_PlayerStartOnly(benchmark::State& state) {
    Measure(state, [] { return RunArgs(0, FreshData()); });
}

void BM_PlayerLaunchAndBack(benchmark::State& state) {
    // Once, untimed: the run really gets to the home view before it quits.
    fs::path log = ScratchDir() / "launch.log";
    fs::remove(log);
    if (Launch(RunArgs(kLaunchFrames, FreshData(), log)).status != 0) {
        state.SkipWithError("the launch run failed");
        return;
    }
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.find(kHomeOpen) == std::string::npos) {
        state.SkipWithError("the home view had not opened when the run ended");
        return;
    }
    Measure(state, [] { return RunArgs(kLaunchFrames, FreshData()); });
}

void BM_ServeModuleLoad(benchmark::State& state) {
    Measure(state, [] { return std::vector<std::string>{"serve", "--help"}; });
}

BENCHMARK(BM_ProcessOnly)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_PlayerStartOnly)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_PlayerLaunchAndBack)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_ServeModuleLoad)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(ScratchDir(), ec);
    return 0;
}
