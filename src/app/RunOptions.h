#pragma once
// The options of `vantage run`, read and checked before anything runs: a bad value, a file that
// cannot be written or an unknown setting is refused at start with a clear message (exit 2),
// never discovered half way through the run.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace app {

// A picture of the game (engine/inspect/SceneSvg.h) written after frame `frame`, or after the
// last frame of the run when `atEnd`.
struct SnapshotRequest {
    long long frame = 0;
    bool atEnd = false;
    std::filesystem::path file;
};

// Where `vantage run --inspect` serves the live inspector (docs/inspector.md).
struct InspectAddress {
    std::string host;  // as given, without brackets around an IPv6 address
    int port = 0;      // 0: a free port the kernel chooses (printed at start)
    bool loopback = true;
};

struct RunConfig {
    engine::EngineSettings settings;
    std::string scene = "GameLauncher";
    long long frames = -1;   // -1: no frame limit
    double seconds = -1;     // -1: no time limit
    double fixedDt = 1.0 / 60.0;
    // Frames are paced by the wall clock (each dt is the real time since the last frame):
    // asked for with --realtime, and the default of a run without a limit and without --fixed-dt.
    bool realtime = false;
    bool autoplay = false;
    // Any Lua error, engine exception or "zav_error" event, or an update check that gave up,
    // makes the exit status 1.
    bool strict = false;
    // Shows the launch bar and the scenes and views on the terminal.
    bool show = false;
    std::filesystem::path logFile;
    std::filesystem::path eventsFile;
    std::filesystem::path nativeLogFile;
    std::vector<SnapshotRequest> snapshots;
    std::optional<InspectAddress> inspect;
};

// Reads the value of --inspect ("127.0.0.1:8123", "localhost:0", "[::1]:8123"); nullopt with the
// reason when it is not HOST:PORT.
std::optional<InspectAddress> ParseInspectAddress(const std::string& text, std::string& why);

// A named setting a run may be given with --set KEY=VALUE.
struct KnownSetting {
    const char* key;
    const char* meaning;
};
const std::vector<KnownSetting>& KnownSettings();

// Reads the arguments of `vantage run`. On success fills `config` and returns nullopt; otherwise
// returns the exit status (0 after --help, 2 for a refused option) with the message, if any, in
// `message`. The output files are created empty here, so a run that writes nothing leaves an
// empty file rather than an old one.
std::optional<int> ParseRunOptions(const std::vector<std::string>& args, RunConfig& config, std::string& message);

}  // namespace app
