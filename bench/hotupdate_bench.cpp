// One full hot update of a patch set from nginx on loopback, beside `curl --parallel` fetching
// the same files plus `unzip` unpacking the archive.
//
//   patch set : 200 configuration documents (Configs/*.json, 2-6 KB each) and assets/Lua.zip,
//               about 20 MB, packed from a Lua folder of mostly incompressible data (binary
//               blobs beside generated script text). The archive is NOT encrypted: unzip cannot
//               read AES-256 entries, and the comparison must unpack the same bytes on both
//               sides.
//   BM_VantageFullUpdate : a fresh engine and data folder per iteration (outside the timing),
//               then AssetService::Initialize + CheckUpdate, started inside the first frame as
//               the launch view starts them, until the run finishes. /0: frames stepped back to
//               back with the fixed step (each frame waits for the I/O due on it); /1: paced,
//               the first frame at once and then one per 1/60 s of real time with the wall
//               clock, as on a phone, reporting the longest main-thread frame. Timed: version file, signed
//               asset list (Ed25519 verify), 201 downloads (6 connections), SHA-256 of every
//               item while it arrives, staging, archive unpacking (1024-byte blocks), digests of
//               the unpacked files, syncfs, journal, switch-in.
//   BM_CurlParallelUnzip : one `curl --parallel` process fetching manifest.json,
//               asset-version.json and the same 201 files, then `unzip -q -o` of the archive;
//               with curl's default connection limit (/0/0), 8 and 300, and once followed by
//               `sync -f` (/0/1), since ours flushes. Nothing verified.
//   BM_Floor    : bare libcurl (8 connections) fetching every file into memory, SHA-256 of
//               every body, the final files written and flushed: what no update can beat.
//
// Kept-alive connections are dropped between iterations and the file system is flushed before
// each timed part, so neither side inherits the other's connections or dirty pages. Our side
// also reports where its time went (lists_ms, downloads_ms, save_ms: see UpdateTimes). At the
// end the program prints the medians, the ratios and the targets beside them (longest paced
// frame under 8 ms, paced within 1.3x of back to back, back to back within 1.5x of the floor).
// BM_UnpackArchive times the unpacking alone, unencrypted and AES-256.
// Run it with bench/run-hotupdate-bench.sh.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "assets/AssetService.h"
#include "assets/Service.h"
#include "assets/tooling/PackTool.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Digest.h"
#include "engine/io/EventBus.h"
#include "engine/io/Zip.h"
#include "engine/web/WebRequest.h"
#include "support/NginxServer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kPassword = "bench_pwd";
constexpr int kConfigFiles = 200;
constexpr double kRunLimitSeconds = 120;

void WriteFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

// A configuration document of about `size` bytes: an array of records with random fields.
std::string ConfigText(std::mt19937_64& rng, size_t size) {
    std::string out = "{\"items\":[";
    std::uniform_int_distribution<int> num(0, 99999);
    bool first = true;
    while (out.size() < size) {
        if (!first) out += ",";
        first = false;
        out += "{\"id\":" + std::to_string(num(rng)) + ",\"name\":\"item_" + std::to_string(num(rng)) +
               "\",\"damage\":" + std::to_string(num(rng) % 500) + ".5,\"range\":" + std::to_string(num(rng) % 900) +
               ",\"tags\":[\"t" + std::to_string(num(rng) % 40) + "\",\"t" + std::to_string(num(rng) % 40) + "\"]}";
    }
    return out + "]}";
}

// Script-like text: random identifiers and numbers, which deflates to roughly a third.
std::string ScriptText(std::mt19937_64& rng, size_t size) {
    static const char* words[] = {"local", "function", "return", "end", "if", "then", "else", "for", "in",
                                  "pairs", "self", "nil", "true", "false", "and", "or", "not", "while"};
    std::uniform_int_distribution<int> pick(0, 17), ident(0, 25), len(3, 10), n(0, 1 << 20);
    std::string out;
    out.reserve(size + 64);
    while (out.size() < size) {
        out += words[pick(rng)];
        out += ' ';
        int l = len(rng);
        for (int i = 0; i < l; ++i) out += static_cast<char>('a' + ident(rng));
        out += " = " + std::to_string(n(rng)) + (n(rng) % 5 == 0 ? "\n" : " ");
    }
    return out;
}

std::string RandomBytes(std::mt19937_64& rng, size_t size) {
    std::string out(size, '\0');
    for (size_t i = 0; i + 8 <= size; i += 8) {
        uint64_t v = rng();
        std::memcpy(&out[i], &v, 8);
    }
    return out;
}

// Runs a program to its end; its exit status, or -1 when it could not be started.
int RunProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

size_t CountFiles(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return 0;
    size_t n = 0;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) ++n;
    return n;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The patch set, its server folder and nginx: made once per process, on first use.
struct Fixture {
    std::string skip;  // why the benchmarks cannot run; empty when they can
    fs::path work, content, assetsIn, server, keys, nginxDir;
    int port = 0;
    std::unique_ptr<vtest::NginxServer> nginx;
    std::vector<std::string> served;  // every file a full update fetches, below the set folder
    uint64_t servedBytes = 0;
    uint64_t archiveBytes = 0;
    size_t luaFiles = 0;
    fs::path curlConfig;
    std::vector<double> oursSeconds, pacedSeconds, pacedLongestFrame, floorSeconds;
    std::map<std::string, std::vector<double>> curlSeconds;  // by row label

    static Fixture& Get() {
        static Fixture f;
        return f;
    }

    Fixture() {
        try {
            Make();
        } catch (const std::exception& e) {
            skip = std::string("set-up failed: ") + e.what();
        }
    }
    ~Fixture() { Stop(); }

    void Stop() {
        nginx.reset();
        std::error_code ec;
        if (!work.empty()) fs::remove_all(work, ec);
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + "/0.0.3/" + path;
    }

    void Make() {
        if (!vtest::NginxServer::Installed()) {
            skip = std::string("nginx is not installed (") + vtest::NginxServer::kBinary + "); install it to run this benchmark";
            return;
        }
        work = fs::temp_directory_path() / ("vantage-hotupdate-bench-" + std::to_string(getpid()));
        fs::remove_all(work);
        content = work / "content";
        assetsIn = work / "assets";
        server = work / "server";
        keys = work / "keys" / "asset";
        nginxDir = work / "nginx";

        // The packaged game is older than the server and holds none of the patch set.
        WriteFile(content / "Assets/FPS/Res/HotFix/manifest.json", R"({"asset_last_update": 5})");
        WriteFile(content / "Assets/FPS/Res/HotFix/asset-version.json", R"({"vers":1,"lastupdate":5,"items":[]})");

        std::mt19937_64 rng(20240611);
        std::uniform_int_distribution<size_t> configSize(2048, 6144);
        for (int i = 0; i < kConfigFiles; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Configs/config_%03d.json", i);
            WriteFile(assetsIn / name, ConfigText(rng, configSize(rng)));
        }
        // Binary data (compiled chunks, baked tables) that does not deflate, beside script text.
        for (int i = 0; i < 40; ++i)
            WriteFile(assetsIn / ("Lua/data/blob_" + std::to_string(i) + ".bytes"), RandomBytes(rng, 470 * 1024));
        for (int i = 0; i < 120; ++i)
            WriteFile(assetsIn / ("Lua/ui/view_" + std::to_string(i) + ".lua"), ScriptText(rng, 16 * 1024));
        luaFiles = 160;

        vantage::tooling::GenerateKeyPair(keys, false);
        vantage::tooling::PackOptions o;
        o.input = assetsIn;
        o.output = server;
        o.privateKey = keys.string() + ".key";
        o.password = kPassword;
        o.stamp = 6;
        o.encryption = engine::ZipEncryption::None;
        vantage::tooling::PackAssets(o);

        fs::path set = server / "0.0.3";
        served = {"manifest.json", "asset-version.json"};
        for (auto& e : fs::recursive_directory_iterator(set)) {
            if (!e.is_regular_file()) continue;
            std::string rel = fs::relative(e.path(), set).generic_string();
            if (rel.starts_with("Configs/") || rel == "assets/Lua.zip") served.push_back(rel);
        }
        std::sort(served.begin() + 2, served.end());
        for (auto& p : served) servedBytes += fs::file_size(set / p);
        archiveBytes = fs::file_size(set / "assets/Lua.zip");
        if (served.size() != static_cast<size_t>(kConfigFiles) + 3)
            throw std::runtime_error("the packed set has " + std::to_string(served.size()) + " files");

        StartNginx();

        // curl's side: one config file of url/output pairs, written once.
        curlConfig = work / "curl.conf";
        std::string conf;
        for (auto& p : served) conf += "url = \"" + Url(p) + "\"\noutput = \"" + (work / "curl-out" / p).string() + "\"\n";
        WriteFile(curlConfig, conf);
    }

    void StartNginx() {
        // Its 1024 connections are enough for curl's 300 parallel transfers.
        nginx = std::make_unique<vtest::NginxServer>(server, nginxDir);
        if (!nginx->running()) throw std::runtime_error("nginx did not start; see " + nginx->ErrorLogPath().string());
        port = nginx->port();
    }
};

// Where one update's time went. The phases are told apart by the launch steps the service
// reports (downloads started, each download's success).
struct UpdateTimes {
    double total = 0;
    double lists = 0;      // Initialize, version file, asset list (signature checked)
    double downloads = 0;  // the 201 downloads, up to the last success
    double save = 0;       // staging, unpacking, digests, syncfs, journal, switch-in, event
    double frames = 0;

    void Add(const UpdateTimes& o) {
        total += o.total, lists += o.lists, downloads += o.downloads, save += o.save;
        frames += o.frames;
    }
};

struct StepClock {
    Clock::time_point downloadsStart, lastSuccess;
    void Record(const std::string& name, const std::string& state) {
        auto now = Clock::now();
        if (name == "Download-Invoke ") downloadsStart = now;
        else if (state == "OnSuccess" && (name == "Download" || name == "DownloadZip")) lastSuccess = now;
    }
};

// The launch view starts the update from inside a frame (its Start), and so does the benchmark:
// the first frame runs Initialize and then CheckUpdate.
engine::Task<void> InitializeAndCheck(Framework::AssetService& assets) {
    auto init = assets.Initialize();
    co_await init;
    auto check = assets.CheckUpdate(nullptr);
    co_await check;
}

// The update's chain of steps: which frame each step of one run starts or ends in, and when,
// from the launch steps and the main thread's log lines of the transfers. Printed for the first
// run of each mode when VANTAGE_BENCH_CHAIN is set (docs/hot-update.md lists it).
struct ChainTrace {
    bool on = false;
    Clock::time_point start;
    const int* frame = nullptr;
    std::vector<std::string> lines;
    void Note(const std::string& what) {
        if (!on) return;
        char head[48];
        double ms = 1000 * std::chrono::duration<double>(Clock::now() - start).count();
        std::snprintf(head, sizeof head, "  frame %3d  %7.1f ms  ", frame ? *frame : -1, ms);
        lines.push_back(head + what);
    }
    void Print(const char* mode) const {
        if (lines.empty()) return;
        std::fprintf(stderr, "chain of one run, %s:\n", mode);
        for (const auto& l : lines) std::fprintf(stderr, "%s\n", l.c_str());
    }
};

// Log lines worth a place in the chain: the transfers that start and end its steps; of the
// 200 configuration downloads only the first and the last.
bool ChainWorthy(const std::string& m, int* configsSeen) {
    if (m.find("Configs/config_") != std::string::npos) {
        if (m.find("success") == std::string::npos) return false;
        return ++*configsSeen == 1 || *configsSeen == kConfigFiles;
    }
    return m.starts_with("HttpUtil") || m.starts_with("AssetService") || m.starts_with("Vesk") ||
           m.starts_with("AssetUpdate") || m.starts_with("PatchStore");
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void BM_VantageFullUpdate(benchmark::State& state) {
    Fixture& f = Fixture::Get();
    if (!f.skip.empty()) {
        state.SkipWithError(f.skip.c_str());
        return;
    }
    engine::Log::SetConsole(false);
    // 0: frames back to back at a fixed dt (the update's own pace; completions on fixed frames).
    // 1: paced, one frame every 1/60 s of real time with the wall clock, as on a phone's display.
    const bool paced = state.range(0) != 0;
    const float dt = 1.0f / 60.0f;
    const auto framePeriod = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    double longestFrameSum = 0;
    StepClock steps;
    ChainTrace chain;
    int frameNumber = 0, configsSeen = 0;
    chain.frame = &frameNumber;
    const bool traceChain = std::getenv("VANTAGE_BENCH_CHAIN") != nullptr;
    Framework::AssetService::SetLaunchStepSink([&](const std::string& name, const std::string& st) {
        steps.Record(name, st);
        if (name == "Download" && configsSeen > 1 && configsSeen < kConfigFiles) return;
        chain.Note("step " + name + " " + st);
    });
    int logHook = engine::Log::AddMainThreadHook([&](const std::string& m, const std::string&, engine::LogType) {
        if (chain.on && ChainWorthy(m, &configsSeen)) chain.Note(m.substr(0, 110));
    });
    UpdateTimes sum;
    int n = 0;
    for (auto _ : state) {
        fs::path data = f.work / "data";
        fs::remove_all(data);
        fs::create_directories(data);
        engine::EngineSettings s;
        s.contentRoot = f.content;
        s.persistentDataPath = data;
        s.options["asset-url"] = "http://127.0.0.1:" + std::to_string(f.port) + "/";
        s.options["asset-public-key"] = f.keys.string() + ".pub";
        s.options["zip-password"] = kPassword;
        Framework::Service::Reset();
        engine::EventBus::Default().Clear();
        auto eng = std::make_unique<engine::Engine>(s);
        eng->wallClock = paced;
        steps = StepClock{};
        chain.on = traceChain && n == 0;
        chain.lines.clear();
        frameNumber = configsSeen = 0;
        ::sync();  // start from a clean page cache so syncfs flushes only this run's writes

        UpdateTimes t;
        double longest = 0;
        auto start = Clock::now();
        chain.start = start;
        auto limit = start + std::chrono::duration<double>(kRunLimitSeconds);
        auto nextFrame = start;
        auto last = start;
        // One frame, timed; paced frames start on the display's beat (the first at once) and
        // step the time since the last one.
        bool firstFrame = true;
        auto frame = [&] {
            if (paced && !firstFrame) {
                nextFrame += framePeriod;
                std::this_thread::sleep_until(nextFrame);
            }
            firstFrame = false;
            auto t0 = Clock::now();
            ++frameNumber;
            eng->Step(paced ? static_cast<float>(Seconds(last, t0)) : dt);
            auto t1 = Clock::now();
            last = t0;
            longest = std::max(longest, Seconds(t0, t1));
            if (Seconds(t0, t1) > 0.004) chain.Note("the frame took " + std::to_string(1000 * Seconds(t0, t1)) + " ms");
            if (t1 > nextFrame + framePeriod) nextFrame = t1;  // a long frame drops the beats it missed
        };
        Framework::AssetService& assets = Framework::Service::ASSET();
        engine::Task<void> update;
        eng->scheduler().Post([&] { update = InitializeAndCheck(assets); });
        while (!(update.IsCompleted() && assets.updateStatus().finished()) && Clock::now() < limit) {
            frame();
            ++t.frames;
        }
        auto end = Clock::now();
        chain.Note("update finished");
        if (chain.on) chain.Print(paced ? "paced" : "back to back");
        chain.on = false;
        t.total = Seconds(start, end);
        state.SetIterationTime(t.total);
        t.lists = Seconds(start, steps.downloadsStart);
        t.downloads = Seconds(steps.downloadsStart, steps.lastSuccess);
        t.save = Seconds(steps.lastSuccess, end);

        const Framework::UpdateStatus status = assets.updateStatus();
        size_t configs = CountFiles(data / "patch/Configs"), lua = CountFiles(data / "patch/assets/Lua");
        eng.reset();
        Framework::Service::Reset();
        engine::WebRequest::DropIdleConnections();  // the next run connects anew, as curl does
        if (status.outcome != Framework::UpdateOutcome::Completed) {
            state.SkipWithError(("the update did not complete: " + status.detail).c_str());
            break;
        }
        if (configs != kConfigFiles || lua != f.luaFiles) {
            state.SkipWithError(("the patch folder holds " + std::to_string(configs) + " configs and " +
                                 std::to_string(lua) + " script files").c_str());
            break;
        }
        (paced ? f.pacedSeconds : f.oursSeconds).push_back(t.total);
        if (paced) f.pacedLongestFrame.push_back(longest);
        longestFrameSum += longest;
        sum.Add(t);
        ++n;
    }
    Framework::AssetService::SetLaunchStepSink(nullptr);
    engine::Log::RemoveHook(logHook);
    if (n == 0) return;
    state.SetBytesProcessed(static_cast<int64_t>(f.servedBytes) * n);
    state.SetItemsProcessed(static_cast<int64_t>(f.served.size()) * n);
    state.counters["lists_ms"] = 1000 * sum.lists / n;
    state.counters["downloads_ms"] = 1000 * sum.downloads / n;
    state.counters["save_ms"] = 1000 * sum.save / n;
    state.counters["frames"] = sum.frames / n;
    state.counters["longest_frame_ms"] = 1000 * longestFrameSum / n;
    state.SetLabel(paced ? "paced 60 fps, wall clock" : "frames back to back, fixed step");
}

void BM_CurlParallelUnzip(benchmark::State& state) {
    Fixture& f = Fixture::Get();
    if (!f.skip.empty()) {
        state.SkipWithError(f.skip.c_str());
        return;
    }
    if (access("/usr/bin/curl", X_OK) != 0 || access("/usr/bin/unzip", X_OK) != 0) {
        state.SkipWithError("curl or unzip is not installed (/usr/bin/curl, /usr/bin/unzip)");
        return;
    }
    // range(0): curl's --parallel-max (0 = curl's default, 50); range(1): flush to disk after
    // unzip (sync -f), as our save does.
    const int parallelMax = static_cast<int>(state.range(0));
    const bool flush = state.range(1) != 0;
    std::string label = "--parallel" + (parallelMax ? " --parallel-max " + std::to_string(parallelMax) : std::string()) +
                        (flush ? " + sync -f" : "");
    fs::path out = f.work / "curl-out";
    int n = 0;
    for (auto _ : state) {
        fs::remove_all(out);
        fs::create_directories(out);
        ::sync();
        auto start = Clock::now();
        std::vector<std::string> args = {"/usr/bin/curl", "--parallel"};
        if (parallelMax) args.insert(args.end(), {"--parallel-max", std::to_string(parallelMax)});
        args.insert(args.end(), {"-s", "--no-progress-meter", "--fail", "--create-dirs", "-K", f.curlConfig.string()});
        int curl = RunProgram(args);
        int unzip = curl == 0 ? RunProgram({"/usr/bin/unzip", "-q", "-o", (out / "assets/Lua.zip").string(), "-d",
                                            (out / "assets/Lua").string()})
                              : -1;
        if (flush && unzip == 0) unzip = RunProgram({"/usr/bin/sync", "-f", out.string()});
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (curl != 0 || unzip != 0) {
            state.SkipWithError(("curl exited with " + std::to_string(curl) + ", unzip with " + std::to_string(unzip))
                                    .c_str());
            break;
        }
        if (CountFiles(out / "Configs") != kConfigFiles || CountFiles(out / "assets/Lua") != f.luaFiles) {
            state.SkipWithError("curl and unzip left an incomplete folder");
            break;
        }
        f.curlSeconds[label].push_back(seconds);
        ++n;
    }
    state.SetLabel(label);
    if (n == 0) return;
    state.SetBytesProcessed(static_cast<int64_t>(f.servedBytes) * n);
    state.SetItemsProcessed(static_cast<int64_t>(f.served.size()) * n);
}

// What no update can beat on this machine: every file fetched over loopback by libcurl alone
// (kept-alive connections, bodies into memory), the SHA-256 of every body, and the final files
// (the configs and the unpacked scripts, whose bytes are known up front) written and flushed.
// No verification of a signature, no staging, no unpacking, no journal.
void BM_Floor(benchmark::State& state) {
    Fixture& f = Fixture::Get();
    if (!f.skip.empty()) {
        state.SkipWithError(f.skip.c_str());
        return;
    }
    // The final files: the configs as served, the scripts as packed.
    std::vector<std::pair<std::string, std::string>> finals;
    for (auto& e : fs::recursive_directory_iterator(f.assetsIn)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        finals.emplace_back(fs::relative(e.path(), f.assetsIn).generic_string(),
                            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    fs::path out = f.work / "floor-out";
    int n = 0;
    for (auto _ : state) {
        fs::remove_all(out);
        fs::create_directories(out);
        ::sync();
        auto start = Clock::now();
        CURLM* multi = curl_multi_init();
        curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, 8L);
        std::vector<std::string> bodies(f.served.size());
        std::vector<CURL*> easies;
        auto sink = +[](char* d, size_t sz, size_t nm, void* u) {
            static_cast<std::string*>(u)->append(d, sz * nm);
            return sz * nm;
        };
        for (size_t i = 0; i < f.served.size(); ++i) {
            CURL* e = curl_easy_init();
            curl_easy_setopt(e, CURLOPT_URL, f.Url(f.served[i]).c_str());
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, sink);
            curl_easy_setopt(e, CURLOPT_WRITEDATA, &bodies[i]);
            curl_multi_add_handle(multi, e);
            easies.push_back(e);
        }
        int running = 1;
        while (running) {
            curl_multi_perform(multi, &running);
            if (running) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
        for (CURL* e : easies) {
            curl_multi_remove_handle(multi, e);
            curl_easy_cleanup(e);
        }
        curl_multi_cleanup(multi);
        size_t hashed = 0;
        for (auto& b : bodies) hashed += engine::Sha256Hex(b).size();
        for (auto& [path, bytes] : finals) {
            fs::path target = out / path;
            fs::create_directories(target.parent_path());
            std::ofstream(target, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        RunProgram({"/usr/bin/sync", "-f", out.string()});
        double seconds = Seconds(start, Clock::now());
        state.SetIterationTime(seconds);
        benchmark::DoNotOptimize(hashed);
        f.floorSeconds.push_back(seconds);
        ++n;
    }
    fs::remove_all(out);
    if (n == 0) return;
    state.SetBytesProcessed(static_cast<int64_t>(f.servedBytes) * n);
}

// The archive's unpacking alone, as the save does it (from memory, 1024-byte copy blocks), for
// the unencrypted archive of the comparison and for the AES-256 form the game ships.
void BM_UnpackArchive(benchmark::State& state) {
    Fixture& f = Fixture::Get();
    if (!f.skip.empty()) {
        state.SkipWithError(f.skip.c_str());
        return;
    }
    const bool encrypted = state.range(0) != 0;
    static std::string archives[2];
    std::string& bytes = archives[encrypted];
    if (bytes.empty()) {
        std::vector<std::pair<std::string, fs::path>> files;
        for (auto& e : fs::recursive_directory_iterator(f.assetsIn / "Lua"))
            if (e.is_regular_file()) files.emplace_back(fs::relative(e.path(), f.assetsIn / "Lua").generic_string(), e.path());
        std::sort(files.begin(), files.end());
        fs::path zip = f.work / (encrypted ? "aes.zip" : "plain.zip");
        engine::WriteZipFile(zip, files, kPassword, encrypted ? engine::ZipEncryption::Aes256 : engine::ZipEncryption::None);
        std::ifstream in(zip, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::path out = f.work / "unpacked";
    for (auto _ : state) {
        fs::remove_all(out);
        fs::create_directories(out);
        auto start = Clock::now();
        engine::ExtractZipFromMemory(bytes, out, kPassword, {}, 1024);
        state.SetIterationTime(Seconds(start, Clock::now()));
    }
    fs::remove_all(out);
    state.SetLabel(encrypted ? "AES-256" : "unencrypted");
    state.SetBytesProcessed(static_cast<int64_t>(bytes.size()) * state.iterations());
}

BENCHMARK(BM_VantageFullUpdate)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CurlParallelUnzip)
    ->Args({0, 0})
    ->Args({8, 0})
    ->Args({300, 0})
    ->Args({0, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_Floor)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_UnpackArchive)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    // glibc raises its mmap threshold after a large block is freed, and from then on 20 MB
    // bodies come from heap pages that are already mapped. The update runs at launch, in a fresh
    // process, where each such buffer is new memory; pinning the default threshold keeps every
    // iteration (and the order of the benchmarks) from changing that.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Fixture& f = Fixture::Get();
    if (!f.oursSeconds.empty()) {
        double ours = Median(f.oursSeconds);
        std::printf("hot update: %zu files, %.1f MB served (archive %.1f MB)\n", f.served.size(),
                    static_cast<double>(f.servedBytes) / 1e6, static_cast<double>(f.archiveBytes) / 1e6);
        std::printf("median full update, frames back to back: %.1f ms\n", 1000 * ours);
        for (auto& [label, seconds] : f.curlSeconds)
            std::printf("  curl %s + unzip: %.1f ms, ratio ours / theirs = %.2f\n", label.c_str(),
                        1000 * Median(seconds), ours / Median(seconds));
        if (!f.floorSeconds.empty()) {
            double floor = Median(f.floorSeconds);
            std::printf("floor (loopback transfer + SHA-256 + final files written and flushed): %.1f ms; "
                        "back to back / floor = %.2f (target <= 1.5)\n",
                        1000 * floor, ours / floor);
        }
        if (!f.pacedSeconds.empty()) {
            double paced = Median(f.pacedSeconds);
            double longest = *std::max_element(f.pacedLongestFrame.begin(), f.pacedLongestFrame.end());
            std::printf("paced 60 fps: %.1f ms in all, paced / back to back = %.2f (target <= 1.3); longest "
                        "main-thread frame %.2f ms (median of runs %.2f ms; target < 8)\n",
                        1000 * paced, paced / ours, 1000 * longest, 1000 * Median(f.pacedLongestFrame));
        }
    } else if (!f.skip.empty()) {
        std::printf("hot update benchmark skipped: %s\n", f.skip.c_str());
    }
    f.Stop();
    return 0;
}
