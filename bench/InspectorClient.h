#pragma once
// For the benchmarks that measure the live inspector's cost: frames paced at 60 Hz as the player
// plays them (only each frame's own work timed), the inspector with its server module started
// as `vantage run --inspect 127.0.0.1:0` starts them, and a client that polls it as the page
// does, on a thread of its own.
#include <benchmark/benchmark.h>

#include <dlfcn.h>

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
