// `vantage run`: the headless player. Opens the content folder, loads the first scene and steps
// frames until the game quits, a limit ends the run or a signal asks it to stop; then runs the
// quit path, prints a summary and exits with a status that says how the run went.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

#include "app/Autoplay.h"
#include "app/Commands.h"
#include "app/InspectSession.h"
#include "app/Modules.h"
#include "app/RunMonitor.h"
#include "app/RunOptions.h"
#include "app/Signals.h"
#include "app/TerminalShow.h"
#include "assets/AssetService.h"
#include "assets/Service.h"
#include "engine/core/Application.h"
#include "engine/core/ContentError.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Digest.h"
#include "engine/core/Scene.h"
#include "inspect/MapExtras.h"
#include "launch/GameManager.h"
#include "launch/LaunchReport.h"
#include "npc/LevelReport.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

struct RunResult {
    long long frames = 0;
    double gameTime = 0;
    double realTime = 0;
    int signal = 0;
    int appExitCode = 0;
};

std::string Join(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    for (const auto& s : items) out += (out.empty() ? "" : separator) + s;
    return out.empty() ? "none" : out;
}

// How the launch went, for a run that began in the launcher scene.
std::string LaunchLine(const RunMonitor& monitor) {
    const LaunchReport& r = LaunchReport::Current();
    std::string line;
    if (!r.failedStage.empty()) line = "failed at " + r.failedStage + ": " + r.failure;
    else if (monitor.Visited(GameManager::SCENE_HOME)) line = "reached Home";
    else line = "still at " + (r.stage.empty() ? std::string("its start") : r.stage) + " when the run ended";
    line += "; update check: " + (r.updateOutcome.empty() ? std::string("not finished") : r.updateOutcome);
    return line;
}

int ExitStatus(const RunConfig& config, const RunMonitor& monitor, const RunResult& result) {
    if (result.signal) return 128 + result.signal;
    const LaunchReport& r = LaunchReport::Current();
    bool launcher = config.scene == GameManager::SCENE_LAUNCHER;
    // A launch that failed can never reach Home; one still under way when a limit cut the run
    // short keeps status 0.
    if (launcher && !r.failedStage.empty() && !monitor.Visited(GameManager::SCENE_HOME)) return 1;
    if (config.strict && (monitor.errors() > 0 || monitor.errorEvents() > 0 || r.updateGaveUp)) return 1;
    return result.appExitCode;
}

void PrintSummary(const RunConfig& config, const RunMonitor& monitor, const RunResult& result, int status) {
    std::ostringstream out;
    out << "vantage run: summary\n";
    char times[160];
    std::snprintf(times, sizeof times, "%lld (game time %.1f s, real time %.1f s)", result.frames, result.gameTime,
                  result.realTime);
    out << "  frames        " << times << "\n";
    out << "  scenes        " << Join(monitor.scenes(), " -> ") << "\n";
    out << "  views         " << Join(LaunchReport::Current().viewsOpened, ", ") << "\n";
    if (config.scene == GameManager::SCENE_LAUNCHER) out << "  launch        " << LaunchLine(monitor) << "\n";
    out << "  levels        " << FPS::Scripts::Npc::LevelReport::Current().Summary() << "\n";
    auto written = [](long n, const std::filesystem::path& file) {
        return std::to_string(n) + (file.empty() ? " (no file)" : " written to " + file.string());
    };
    out << "  events        " << written(monitor.events(), config.eventsFile) << ", " << monitor.errorEvents()
        << " of them zav_error\n";
    out << "  native calls  " << written(monitor.nativeCalls(), config.nativeLogFile) << "\n";
    out << "  errors        " << monitor.errors() << " (" << monitor.scriptErrors() << " from scripts), warnings "
        << monitor.warnings() << "\n";
    if (monitor.errors() > 0) out << "  first error   " << monitor.firstError().substr(0, 200) << "\n";
    if (result.signal) out << "  stopped by    signal " << result.signal << "\n";
    out << "  exit status   " << status << "\n";
    std::cerr << out.str();
}

// Writes the picture of the game for the requests due now (`atEnd`: those for the end).
void TakeSnapshots(const engine::Engine& engine, const RunConfig& config, long long frame, bool atEnd) {
    for (const SnapshotRequest& r : config.snapshots) {
        if (atEnd ? !r.atEnd : (r.atEnd || r.frame != frame)) continue;
        std::string svg = inspect::MapSvg(engine, frame);
        std::ofstream out(r.file, std::ios::binary | std::ios::trunc);
        out << svg;
        out.flush();
        if (!out)
            engine::Log::Error("vantage: cannot write the snapshot " + r.file.string() + ": " + std::strerror(errno));
        else
            engine::Log::Info("vantage: snapshot of frame " + std::to_string(frame) + " written to " + r.file.string());
    }
}

// The frame loop; returns when the game quits, a limit is reached or a signal arrives.
RunResult RunFrames(engine::Engine& engine, const RunConfig& config, RunMonitor& monitor, TerminalShow& show,
                    InspectSession* inspect) {
    RunResult result;
    Autoplay autoplay;
    auto start = Clock::now();
    auto last = start;
    const auto pace = std::chrono::duration<double>(config.fixedDt);
    while (!engine::Application::quitRequested()) {
        if ((result.signal = QuitSignals::received())) break;
        if (config.frames >= 0 && result.frames >= config.frames) break;
        if (config.seconds >= 0) {
            double elapsed = config.realtime ? std::chrono::duration<double>(Clock::now() - start).count()
                                             : engine.unscaledTime;
            if (elapsed >= config.seconds) break;
        }
        if (inspect) {
            // The inspector's slot between frames: queued edits and controls, then snapshots.
            inspect->inspector().BetweenFrames(result.frames);
            if (inspect->inspector().Holding()) {
                // Paused: no frame runs; the inspector still answers. A frame stepped from a
                // pause is one fixed step long, and resuming does not count the pause as a frame.
                std::this_thread::sleep_for(std::chrono::milliseconds(15));
                last = Clock::now();
                continue;
            }
        }
        float dt = static_cast<float>(config.fixedDt);
        if (config.realtime && !(inspect && inspect->inspector().paused())) {
            auto next = last + pace;
            if (Clock::now() < next) std::this_thread::sleep_until(next);
            auto now = Clock::now();
            dt = static_cast<float>(std::chrono::duration<double>(now - last).count());
            last = now;
        }
        auto frameStart = Clock::now();
        engine.Step(dt);
        ++result.frames;
        if (inspect) {
            inspect->inspector().FrameTook(result.frames,
                                           std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count());
            inspect->inspector().FrameRan();
        }
        TakeSnapshots(engine, config, result.frames, false);
        monitor.AfterFrame();
        if (config.autoplay) autoplay.AfterFrame();
        show.AfterFrame(monitor);
        // Under --strict a launch that failed cannot go anywhere: end the run instead of waiting
        // for a limit.
        if (config.strict && !LaunchReport::Current().failedStage.empty() && config.scene == GameManager::SCENE_LAUNCHER)
            break;
    }
    if (!result.signal) result.signal = QuitSignals::received();
    TakeSnapshots(engine, config, result.frames, true);
    for (const SnapshotRequest& r : config.snapshots)
        if (!r.atEnd && r.frame > result.frames)
            engine::Log::Warning("vantage: no snapshot of frame " + std::to_string(r.frame) + " (" + r.file.string() +
                                 "): the run ended after frame " + std::to_string(result.frames));
    result.gameTime = engine.time;
    result.realTime = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

}  // namespace

int RunCommand(const std::vector<std::string>& args) {
    RunConfig config;
    std::string message;
    if (auto status = ParseRunOptions(args, config, message)) {
        (*status == 0 ? std::cout : std::cerr) << (*status == 0 ? message : "vantage run: " + message + "\n");
        return *status;
    }

    engine::Log::SetMainThread();
    engine::StartCrypto();
    if (!config.logFile.empty()) engine::Log::SetFile(config.logFile);
    TerminalShow show(config.show);
    // With a log file and a terminal, the terminal shows the run rather than every log line.
    if (show.enabled() && !config.logFile.empty()) engine::Log::SetConsole(false);
    LaunchReport::Reset();
    FPS::Scripts::Npc::LevelReport::Reset();
    QuitSignals signals;

    auto engine = std::make_unique<engine::Engine>(config.settings);
    engine->wallClock = config.realtime;
    auto endLog = [] {
        engine::Log::SetFile("");
        engine::Log::SetConsole(true);
    };
    try {
        RegisterModules();
        engine::SceneManager::LoadScene(config.scene);
    } catch (const engine::ContentError& e) {
        engine::Log::Error(std::string("cannot start: ") + e.what());
        engine.reset();
        endLog();
        std::cerr << "vantage run: cannot load scene '" << config.scene << "': " << e.what() << "\n";
        return 1;
    }

    RunMonitor monitor;
    monitor.onProblem = [&show](engine::LogType type, const std::string& text) { show.Problem(type, text); };
    std::unique_ptr<InspectSession> inspect;
    if (config.inspect) {
        std::string why;
        inspect = InspectSession::Start(*engine, *config.inspect, why);
        if (!inspect) {
            engine::Log::Error("cannot start the inspector: " + why);
            monitor.onProblem = nullptr;
            engine.reset();
            endLog();
            std::cerr << "vantage run: cannot start the inspector: " << why << "\n";
            return 1;
        }
        engine::Log::Info("vantage: inspector on " + inspect->url());
        if (!config.inspect->loopback) {
            std::string warning = "the inspector listens on " + config.inspect->host +
                                  ", not on loopback: anyone who reaches it can see and change the game";
            engine::Log::Warning("vantage: " + warning);
            std::cerr << "vantage run: warning: " << warning << std::endl;
        }
        std::cerr << "vantage run: inspector on " << inspect->url() << std::endl;
    }
    RunResult result = RunFrames(*engine, config, monitor, show, inspect.get());
    inspect.reset();
    // The quit path: every behaviour hears OnApplicationQuit (the scripts save), stored settings
    // are written, then every object is torn down (the start module's destroy runs); the output
    // files are flushed line by line as they are written.
    engine->SendApplicationQuit();
    result.appExitCode = engine::Application::exitCode();
    // What the hot update did, so a run's log never reads "up to date" for "offline".
    const Framework::UpdateStatus& update = Framework::Service::ASSET().updateStatus();
    if (update.outcome != Framework::UpdateOutcome::NotStarted) {
        std::string line = "vantage: hot update " + update.Summary();
        if (update.outcome == Framework::UpdateOutcome::Completed && update.versionCheckError.empty())
            engine::Log::Info(line);
        else
            engine::Log::Warning(line);
    }
    engine::Log::Info("vantage: ran " + std::to_string(result.frames) + " frames");
    engine.reset();
    show.Finish();
    int status = ExitStatus(config, monitor, result);
    PrintSummary(config, monitor, result, status);
    monitor.onProblem = nullptr;
    endLog();
    return status;
}

}  // namespace app
