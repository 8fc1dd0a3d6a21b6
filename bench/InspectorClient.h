#pragma once
// For the benchmarks that measure the live inspector's cost: frames paced at 60 Hz as the player
// plays them (only each frame's own work timed), the inspector with its server module started
// as `vantage run --inspect 127.0.0.1:0` starts them, and a client that polls it as the page
// does, on a thread of its own.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <httplib.h>

#include "inspect/InspectBackend.h"
#include "inspect/Inspector.h"
#include "inspect/InspectorApi.h"

namespace bench {

using PacedClock = std::chrono::steady_clock;
constexpr int kPacedFrames = 300;  // 5 s at 60 Hz per row
constexpr auto kPacedFrame = std::chrono::microseconds(16667);

// Runs `frame` at 60 Hz, timing only the frame's own work (use with UseManualTime).
template <class F>
void Paced(benchmark::State& state, F&& frame) {
    auto next = PacedClock::now();
    for (auto _ : state) {
        auto start = PacedClock::now();
        frame();
        state.SetIterationTime(std::chrono::duration<double>(PacedClock::now() - start).count());
        next += kPacedFrame;
        std::this_thread::sleep_until(next);
    }
}

// The inspector's slot between frames, timed on the wall clock and in the main thread's CPU
// time: on a busy machine the slot can wait for a core (the server's threads, other programs),
// which the wall clock counts and the CPU time does not. Counters "slot_max_ms" (wall),
// "slot_max_cpu_ms" and "slot_mean_cpu_ms" (per frame).
// How long `work` takes on the wall clock, in milliseconds: what the player tells the inspector
// of each frame (Inspector::FrameTook).
template <class F>
double WallMs(F&& work) {
    auto start = PacedClock::now();
    work();
    return std::chrono::duration<double, std::milli>(PacedClock::now() - start).count();
}

class SlotTimes {
public:
    template <class F>
    void Time(F&& slot) {
        auto start = PacedClock::now();
        double cpu = ThreadCpuMs();
        slot();
        double cpuTook = ThreadCpuMs() - cpu;
        wallMax_ = std::max(wallMax_, std::chrono::duration<double, std::milli>(PacedClock::now() - start).count());
        cpuMax_ = std::max(cpuMax_, cpuTook);
        cpuTotal_ += cpuTook;
        ++slots_;
    }
    void Report(benchmark::State& state) const {
        state.counters["slot_max_ms"] = wallMax_;
        state.counters["slot_max_cpu_ms"] = cpuMax_;
        state.counters["slot_mean_cpu_ms"] = slots_ ? cpuTotal_ / static_cast<double>(slots_) : 0;
    }

private:
    static double ThreadCpuMs() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
    }
    double wallMax_ = 0, cpuMax_ = 0, cpuTotal_ = 0;
    long slots_ = 0;
};

// The server module's entry point (VANTAGE_INSPECT_MODULE names the built module), or null.
inline inspect::InspectServeEntry InspectServeEntry() {
    void* module = dlopen(VANTAGE_INSPECT_MODULE, RTLD_NOW | RTLD_LOCAL);
    return module ? reinterpret_cast<inspect::InspectServeEntry>(dlsym(module, inspect::kInspectEntryName)) : nullptr;
}

// The inspector on `engine` and its server on a free loopback port; when the module cannot be
// loaded or cannot listen, `server()` is null and `error()` says why. The server stops before the
// inspector goes.
class ServedInspector {
public:
    explicit ServedInspector(engine::Engine& engine) : inspector_(engine), api_(inspector_.sharedState(), true) {
        auto entry = InspectServeEntry();
        if (!entry) error_ = "cannot load the inspector module";
        else server_.reset(entry(api_, {"127.0.0.1", 0}, error_));
    }
    ~ServedInspector() {
        inspector_.state().Close();  // wakes requests waiting for a snapshot
        server_.reset();
    }
    ServedInspector(const ServedInspector&) = delete;
    ServedInspector& operator=(const ServedInspector&) = delete;

    inspect::Inspector& inspector() { return inspector_; }
    const inspect::InspectServer* server() const { return server_.get(); }
    int port() const { return server_ ? server_->port() : 0; }
    const std::string& error() const { return error_; }

private:
    inspect::Inspector inspector_;
    inspect::InspectorApi api_;
    std::string error_;
    std::unique_ptr<inspect::InspectServer> server_;
};

// What the page asks for: status, tree and one object every 400 ms; the map, log and frame
// times every third time.
class PollingClient {
public:
    PollingClient(int port, int object) : client_("127.0.0.1", port) {
        thread_ = std::thread([this, object] {
            auto next = PacedClock::now();
            for (int tick = 0; !stop_; ++tick) {
                for (const std::string& path : {std::string("/api/status"), std::string("/api/tree"),
                                                "/api/objects/" + std::to_string(object)})
                    Get(path);
                if (tick % 3 == 0)
                    for (const char* path : {"/api/map", "/api/log", "/api/frames"}) Get(path);
                next += std::chrono::milliseconds(400);
                while (!stop_ && PacedClock::now() < next) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~PollingClient() {
        stop_ = true;
        thread_.join();
    }
    long answers() const { return answers_; }

private:
    void Get(const std::string& path) {
        if (auto res = client_.Get(path.c_str()); res && res->status == 200) ++answers_;
    }
    httplib::Client client_;
    std::atomic<bool> stop_{false};
    std::atomic<long> answers_{0};
    std::thread thread_;
};

}  // namespace bench
