// `vantage run`: the headless player. Opens the content folder, loads the first scene and
// steps frames until the game quits or a limit ends the run.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/Commands.h"
#include "app/Modules.h"
#include "app/Options.h"
#include "assets/AssetService.h"
#include "assets/Service.h"
#include "engine/core/Application.h"
#include "engine/core/ContentError.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#ifndef VANTAGE_DEFAULT_CONTENT
#define VANTAGE_DEFAULT_CONTENT "content"
#endif

namespace app {

namespace {

const std::vector<OptionSpec>& RunSpecs() {
    static const std::vector<OptionSpec> specs = {
        {"content", "DIR", "content folder (default: the built-in content)"},
        {"data", "DIR", "persistent data folder (default: ./vantage-data)"},
        {"scene", "NAME", "first scene (default: GameLauncher)"},
        {"frames", "N", "stop after N frames"},
        {"seconds", "S", "stop after S seconds (game clock, or wall clock with --realtime)"},
        {"fixed-dt", "SECONDS", "length of one frame in the fixed-step clock (default: 1/60)"},
        {"realtime", "", "run at wall-clock pace instead of the fixed step"},
        {"seed", "N", "seed of the random generator (default: 1)"},
        {"log", "FILE", "also write the log to FILE"},
        {"asset-url", "URL", "base address of the asset server"},
        {"events", "FILE", "write every analytics event as one JSON line to FILE"},
        {"native-log", "FILE", "write every call to the native SDK as one JSON line to FILE"},
        {"set", "KEY=VALUE", "a named setting for the game (may repeat)"},
        {"help", "", "show this help"},
    };
    return specs;
}

int Fail(const std::string& message) {
    std::cerr << "vantage run: " << message << "\n";
    return 2;
}

}  // namespace

int RunCommand(const std::vector<std::string>& args) {
    std::string error;
    auto opts = Options::Parse(args, RunSpecs(), error);
    if (!opts) return Fail(error + " (see 'vantage run --help')");
    if (opts->Has("help")) {
        std::cout << Options::Usage("run", "Plays the game headless from its first scene.", RunSpecs());
        return 0;
    }
    if (!opts->positional().empty()) return Fail("unexpected argument '" + opts->positional()[0] + "'");

    engine::EngineSettings settings;
    settings.contentRoot = opts->Get("content", VANTAGE_DEFAULT_CONTENT);
    settings.persistentDataPath = opts->Get("data", "vantage-data");
    if (!std::filesystem::is_directory(settings.contentRoot))
        return Fail("content folder '" + settings.contentRoot.string() + "' does not exist");

    long long frames = -1, seed = 1;
    double seconds = -1, fixedDt = 1.0 / 60.0;
    if (opts->Has("frames") && (!ParseInt(opts->Get("frames"), frames) || frames < 0))
        return Fail("--frames needs a whole number of frames, got '" + opts->Get("frames") + "'");
    if (opts->Has("seconds") && (!ParseFloat(opts->Get("seconds"), seconds) || seconds < 0))
        return Fail("--seconds needs a number of seconds, got '" + opts->Get("seconds") + "'");
    if (opts->Has("fixed-dt") && (!ParseFloat(opts->Get("fixed-dt"), fixedDt) || fixedDt <= 0 || fixedDt > 1))
        return Fail("--fixed-dt needs seconds between 0 and 1, got '" + opts->Get("fixed-dt") + "'");
    if (opts->Has("seed") && (!ParseInt(opts->Get("seed"), seed) || seed < 0 || seed > 0xFFFFFFFFLL))
        return Fail("--seed needs a whole number from 0 to 4294967295, got '" + opts->Get("seed") + "'");
    settings.seed = static_cast<uint32_t>(seed);
    for (const char* key : {"asset-url", "events", "native-log"})
        if (opts->Has(key)) settings.options[key] = opts->Get(key);
    for (const std::string& kv : opts->All("set")) {
        auto eq = kv.find('=');
        if (eq == std::string::npos || eq == 0) return Fail("--set needs KEY=VALUE, got '" + kv + "'");
        settings.options[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    std::string scene = opts->Get("scene", "GameLauncher");
    settings.options["scene"] = scene;

    engine::Log::SetMainThread();
    if (opts->Has("log") && !engine::Log::SetFile(opts->Get("log")))
        return Fail("cannot open the log file '" + opts->Get("log") + "'");

    engine::Engine engine(settings);
    try {
        RegisterModules();
    } catch (const engine::ContentError& e) {
        engine::Log::Error(std::string("cannot start: ") + e.what());
        engine::Log::SetFile("");
        std::cerr << "vantage run: cannot start: " << e.what() << "\n";
        return 1;
    }
    try {
        engine::SceneManager::LoadScene(scene);
    } catch (const engine::ContentError& e) {
        engine::Log::SetFile("");
        std::cerr << "vantage run: cannot load scene '" << scene << "': " << e.what() << "\n";
        return 1;
    }

    bool realtime = opts->Has("realtime");
    engine.wallClock = realtime;
    auto start = std::chrono::steady_clock::now();
    auto last = start;
    const auto framePace = std::chrono::duration<double>(fixedDt);
    long long frame = 0;
    while (!engine::Application::quitRequested()) {
        if (frames >= 0 && frame >= frames) break;
        if (seconds >= 0) {
            double elapsed = realtime ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
                                      : engine.unscaledTime;
            if (elapsed >= seconds) break;
        }
        float dt = static_cast<float>(fixedDt);
        if (realtime) {
            auto now = std::chrono::steady_clock::now();
            auto next = last + framePace;
            if (now < next) std::this_thread::sleep_until(next);
            now = std::chrono::steady_clock::now();
            dt = static_cast<float>(std::chrono::duration<double>(now - last).count());
            last = now;
        }
        engine.Step(dt);
        ++frame;
    }
    engine.SendApplicationQuit();
    // What the hot update did, so a run's summary never reads "up to date" for "offline".
    const Framework::UpdateStatus& update = Framework::Service::ASSET().updateStatus();
    if (update.outcome != Framework::UpdateOutcome::NotStarted) {
        std::string line = "vantage: hot update " + update.Summary();
        if (update.outcome == Framework::UpdateOutcome::Completed && update.versionCheckError.empty())
            engine::Log::Info(line);
        else
            engine::Log::Warning(line);
    }
    engine::Log::Info("vantage: ran " + std::to_string(frame) + " frames");
    int code = engine::Application::exitCode();
    engine::Log::SetFile("");
    return code;
}

}  // namespace app
