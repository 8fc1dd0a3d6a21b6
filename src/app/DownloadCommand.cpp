// `vantage download URL FILE`: the in-game download panel (TobrinBreakpointRenewal) driven
// headless. The panel's template is instantiated from the content folder, its start button
// pressed, and frames stepped at wall-clock pace until the transfer ends; the bar follows the
// bytes on disk. Ctrl-C (or SIGTERM) presses the pause button: what has arrived is written and
// synced, and running the same command again resumes from it.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>

#include "app/Commands.h"
#include "app/Options.h"
#include "app/ProgressDisplay.h"
#include "engine/core/ContentError.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/resources/Resources.h"
#include "engine/web/WebRequest.h"
#include "net/NetModule.h"
#include "net/TobrinBreakpointRenewal.h"

#ifndef VANTAGE_DEFAULT_CONTENT
#define VANTAGE_DEFAULT_CONTENT "content"
#endif

namespace app {

namespace {

using Util::Web::TobrinBreakpointRenewal;

// Resource path without the "resources/" folder and the ".prefab" ending; the error message in
// DownloadCommand spells out the full form.
constexpr const char* kTemplate = "Prefabs/TobrinBreakpointRenewal";

// The handler does nothing but set this flag, since very little may be done inside a signal
// handler. The frame loop in DownloadCommand polls it and presses pause from ordinary code.
std::atomic<bool> interrupted{false};
void OnInterrupt(int) { interrupted = true; }

// One table for both the parser and the help text. An empty second field marks an option that
// takes no value.
const std::vector<OptionSpec>& DownloadSpecs() {
    static const std::vector<OptionSpec> specs = {
        {"sha256", "HEX", "the SHA-256 the finished file must have (a mismatch deletes it)"},
        {"content", "DIR", "content folder with the download panel (default: the built-in content)"},
        {"help", "", "show this help"},
    };
    return specs;
}

// Returns the exit status for a usage error, so a caller can report and leave in one statement.
int Usage(const std::string& message) {
    std::cerr << "vantage download: " << message << " (see 'vantage download --help')\n";
    return 2;
}

bool IsHttpUrl(const std::string& url) {
    return (url.rfind("http://", 0) == 0 && url.size() > 7) || (url.rfind("https://", 0) == 0 && url.size() > 8);
}

// Restores the default action of the signals on the way out.
struct InterruptGuard {
    // The actions in force before the guard, which the destructor puts back whatever they were.
    struct sigaction previousInt {}, previousTerm {};
    InterruptGuard() {
        // Cleared before the handlers go in; clearing it afterwards could wipe out a signal that
        // had just arrived.
        interrupted = false;
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previousInt);
        sigaction(SIGTERM, &action, &previousTerm);
    }
    ~InterruptGuard() {
        sigaction(SIGINT, &previousInt, nullptr);
        sigaction(SIGTERM, &previousTerm, nullptr);
    }
};

// The engine log, above the bar instead of beside it, for as long as the download runs.
struct LogToDisplay {
    int hook;
    explicit LogToDisplay(ProgressDisplay& display) {
        // The console goes quiet before the hook is added, so no message appears both beside the
        // bar and above it. The destructor undoes the two steps in the opposite order.
        engine::Log::SetConsole(false);
        // The hook holds a reference to the display, which therefore has to outlive this object.
        // Plain log lines pass unchanged; other types get their type name in front.
        hook = engine::Log::AddThreadedHook([&display](const std::string& text, const std::string&, engine::LogType type) {
            display.Line(type == engine::LogType::Log ? text : std::string(engine::LogTypeName(type)) + ": " + text);
        });
    }
    ~LogToDisplay() {
        engine::Log::RemoveHook(hook);
        engine::Log::SetConsole(true);
    }
};

// Maps the transfer's end to the exit status: 0 for complete, 130 for paused, 1 for the rest. 130
// is the shell convention for a run ended by Ctrl-C (128 plus signal number 2), and a pause by
// SIGTERM returns it as well.
int Report(const engine::RangeTransferResult& r, const std::string& file) {
    switch (r.status) {
        case engine::RangeTransferStatus::Completed:
            std::cout << "vantage download: " << file << ": " << r.length << " bytes"
                      << (r.wasComplete ? ", complete already" : ", complete") << "\n";
            return 0;
        case engine::RangeTransferStatus::Paused:
            std::cout << "vantage download: paused at " << r.length << " of " << r.total << " bytes of " << file
                      << "; run the same command again to resume\n";
            return 130;
        default:
            std::cerr << "vantage download: " << (r.error.empty() ? "the download failed" : r.error) << "\n";
            return 1;
    }
}

}  // namespace

int DownloadCommand(const std::vector<std::string>& args) {
    std::string error;
    auto opts = Options::Parse(args, DownloadSpecs(), error);
    if (!opts) return Usage(error);
    if (opts->Has("help")) {
        std::cout << "usage: vantage download URL FILE [options]\n\n"
                  << Options::Usage("download",
                                    "Fetches URL into FILE with resume support: the bytes already in FILE are kept "
                                    "and only the rest is requested. Ctrl-C pauses; running it again resumes.",
                                    DownloadSpecs());
        return 0;
    }
    if (opts->positional().size() != 2) return Usage("needs a URL and a FILE");
    const std::string url = opts->positional()[0];
    // Made absolute before the parent folder is taken from it below: "a.bin" run in /tmp becomes
    // /tmp/a.bin with parent /tmp, while the bare name would have an empty parent.
    const std::filesystem::path file = std::filesystem::absolute(opts->positional()[1]);
    if (!IsHttpUrl(url)) return Usage("'" + url + "' is not an http:// or https:// address");
    if (std::filesystem::is_directory(file)) return Usage("'" + file.string() + "' is a folder, not a file");

    engine::EngineSettings settings;
    settings.contentRoot = opts->Get("content", VANTAGE_DEFAULT_CONTENT);
    settings.persistentDataPath = file.parent_path();
    if (!std::filesystem::is_directory(settings.contentRoot))
        return Usage("content folder '" + settings.contentRoot.string() + "' does not exist");

    // Declared outside the block because the log hook inside it refers to the display, and because
    // the result is still needed once the engine is gone.
    ProgressDisplay display(std::cout, isatty(STDOUT_FILENO) != 0);
    engine::RangeTransferResult result;
    {
        engine::Log::SetMainThread();
        // Destruction at the end of the block runs backwards: the engine goes first, while the
        // signal handlers and the log hook are still in place, then the old signal actions return,
        // and the console log last.
        LogToDisplay log(display);
        InterruptGuard signals;
        engine::Engine engine(settings);
        engine.wallClock = true;
        // Registered before the template is loaded, so that the panel's component type is known
        // when its fields are read.
        RegisterNetModule();

        TobrinBreakpointRenewal* panel = nullptr;
        try {
            auto* prefab = engine::Resources::Load<engine::GameObject>(kTemplate);
            // A missing template or one without the component leaves `panel` null and is reported
            // below; content that is present but malformed arrives as a ContentError instead.
            if (prefab) panel = engine::Instantiate(prefab)->GetComponent<TobrinBreakpointRenewal>();
        } catch (const engine::ContentError& e) {
            std::cerr << "vantage download: " << e.what() << "\n";
            return 1;
        }
        if (!panel) {
            std::cerr << "vantage download: the content folder has no download panel ('resources/" << kTemplate
                      << ".prefab' with a TobrinBreakpointRenewal)\n";
            return 1;
        }
        // The request is filled in before the start button is pressed, as the press is what begins
        // the transfer.
        panel->Url = url;
        panel->FilePath = file.string();
        panel->Sha256 = opts->Get("sha256");

        auto last = std::chrono::steady_clock::now();
        // Steps the engine by the real seconds since the previous frame, including the time spent
        // waiting in the loop; after a pause of 20 ms the step is about 0.02.
        auto frame = [&] {
            auto now = std::chrono::steady_clock::now();
            engine.Step(static_cast<float>(std::chrono::duration<double>(now - last).count()));
            last = now;
        };
        frame();  // Start: the panel finds its buttons
        // A template without a start button still works: the click handler is called directly.
        // Pausing below has the same fallback.
        if (auto* start = panel->startButton()) start->Press();
        else panel->OnClickStartDownload();

        bool pausing = false;
        // Only a result from the panel ends the loop. An interrupt does not break out of it,
        // because the pause needs further frames to finish and to yield the Paused result that
        // Report prints.
        while (!panel->lastResult()) {
            // `interrupted` stays true once set, so `pausing` limits the press to a single one.
            if (interrupted && !pausing) {
                pausing = true;
                if (auto* pause = panel->pauseButton()) pause->Press();
                else panel->OnClickStop();
            }
            engine::WebRequest::WaitForActivity(20);
            frame();
            // There may be no transfer object yet, hence the null test. Drawing stops as soon as
            // the panel is no longer downloading, so the last state drawn here can fall short of
            // the end.
            if (const auto* t = panel->transfer(); t && panel->isDownloading()) display.Update(t->length(), t->total());
        }
        // Copied out, since the panel does not survive the engine at the end of this block.
        result = *panel->lastResult();
        // Brings the bar to its final length, which the loop may have missed. A file that was
        // complete beforehand gets no bar, just the line from Report.
        if (result.status == engine::RangeTransferStatus::Completed && !result.wasComplete)
            display.Update(result.length, result.total);
        display.Finish();
        engine::WebRequest::DropIdleConnections();
    }
    // Runs after the block, when the log hook is gone and the bar is finished, so the summary is
    // printed on its own.
    return Report(result, file.string());
}

}  // namespace app
