/*
 * Drives the launch as two coroutines in sequence. Launch reads the asset lists, starts the update
 * check, follows the battle preload and brings up the Lua layer; AfterLuaReady then waits for the
 * update check, runs the start module, switches to the home scene and removes the view. Callbacks
 * report back through the shared flags, which the coroutines poll once a frame. Each stage is
 * entered in the LaunchReport before its work begins, so that an exception caught at the end of
 * either coroutine can be tied to the stage it broke.
 */
#include "launch/LaunchPanel.h"

#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstdlib>

#include "assets/AssetService.h"
#include "assets/GlobalRes.h"
#include "assets/Service.h"
#include "engine/async/Awaiters.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/lua/Error.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "launch/GameManager.h"
#include "launch/LaunchReport.h"
#include "launch/LuaService.h"
#include "launch/analytics/EventManager.h"

using engine::Log;

namespace {

// Launch steps as the analytics facade reports them.
void Step(const char* name, const char* state) { EventManager::INSTANCE.LogLaunchOperate(name, state); }

// What the summary says of an update check that ended.
std::string Outcome(const Framework::UpdateStatus& status) {
    // An empty detail reads as "up to date". The version check's error is appended to either kind
    // of line, so a check that ended normally without reaching the server still shows it.
    std::string line;
    if (status.outcome == Framework::UpdateOutcome::GaveUp) {
        line = std::string("gave up (") + Framework::ToString(status.reason) + "): " + status.detail;
    } else {
        line = status.detail.empty() ? std::string("up to date") : status.detail;
    }
    if (!status.versionCheckError.empty()) line += " (server not reached: " + status.versionCheckError + ")";
    return line;
}

}  // namespace

bool LaunchPanel::IsUpdateComplete(float progress) {
    // Rounded to two places, halves to even, as the engine's maths rounds.
    return std::nearbyint(static_cast<double>(progress) * 100.0) / 100.0 >= 1.0;
}

std::string LaunchPanel::PercentText(float sliderValue) {
    float percent = sliderValue * 100.0f;
    char buffer[32];
    // to_chars writes no terminating zero, so the returned end pointer bounds the string. A value
    // of 0.5 becomes 50 and the text "50%", without trailing zeros.
    auto end = std::to_chars(buffer, buffer + sizeof buffer, percent).ptr;
    return std::string(buffer, end) + "%";
}

double LaunchPanel::UpdateWaitSeconds() {
    if (!engine::Engine::HasCurrent()) return DEFAULT_UPDATE_WAIT_SECONDS;
    std::string text = engine::Engine::Current().settings().Option(UPDATE_WAIT_SETTING);
    if (text.empty()) return DEFAULT_UPDATE_WAIT_SECONDS;
    char* end = nullptr;
    double seconds = std::strtod(text.c_str(), &end);
    // Refuses text without a number, text with something left after it ("30s" stops at the s),
    // negative values, NaN (the comparison is false for it) and infinity, which would make the
    // wait endless. Zero is accepted and ends the wait at the first look.
    if (end == text.c_str() || *end != '\0' || !(seconds >= 0) || !std::isfinite(seconds)) {
        Log::Warning(std::string("LaunchPanel: the setting ") + UPDATE_WAIT_SETTING + " = \"" + text +
                     "\" is not a number of seconds; the default is used");
        return DEFAULT_UPDATE_WAIT_SECONDS;
    }
    return seconds;
}

void LaunchPanel::Start() {
    if (auto* rect = dynamic_cast<engine::RectTransform*>(transform())) {
        rect->set_offsetMin(engine::Vector2(0, 0));
        rect->set_offsetMax(engine::Vector2(0, 0));
    }
    // Reported before the launch starts: its first steps may all complete within this frame.
    EventManager::INSTANCE.LogLaunchPanel(true);
    _opened = true;
    StartCoroutine(Launch());
}

void LaunchPanel::OnDestroy() {
    // A view destroyed before its first frame never reported itself open, so it does not report
    // itself closed either.
    if (_opened) EventManager::INSTANCE.LogLaunchPanel(false);
}

void LaunchPanel::SetBar(float value) {
    if (Slider) Slider->set_value(value);
    // The slider is read back after the write, so the text and the report follow the value it
    // really holds if it adjusts what it is given. Without a slider the raw value is used.
    float shown = Slider ? Slider->value() : value;
    std::string text = PercentText(shown);
    if (ProgressText) ProgressText->text = text;
    LaunchReport& report = LaunchReport::Current();
    report.barValue = shown;
    report.barText = text;
}

void LaunchPanel::ResetBar() {
    if (Slider) Slider->set_value(0);
    if (ProgressText) ProgressText->text = "0%";
    LaunchReport::Current().barValue = 0;
    LaunchReport::Current().barText = "0%";
}

void LaunchPanel::OnLuaProgress(int percent) {
    // Turns whole percent into the bar's 0 to 1 range, so 45 becomes 0.45. The handle is only ever
    // switched on here; Launch hides it before the preload.
    SetBar(static_cast<float>(percent) / 100.0f);
    if (percent > 6 && HandleImage) HandleImage->SetActive(true);
}

void LaunchPanel::Fail(const std::string& stage, std::exception_ptr error) {
    std::string message, stack;
    try {
        // Rethrowing is the way to get at the type behind an exception_ptr. The Lua error is
        // caught first because it alone supplies a traceback.
        std::rethrow_exception(error);
    } catch (const engine::lua::Error& e) {
        message = e.message();
        stack = e.traceback();
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "an unknown exception";
    }
    // Gives the log entry a stack even when the exception has none, for example "LaunchPanel
    // launch, step Init-Lua".
    if (stack.empty()) stack = "LaunchPanel launch, step " + stage;
    LaunchReport& report = LaunchReport::Current();
    report.failedStage = stage;
    report.failure = message;
    Log::Write(engine::LogType::Exception, "LaunchPanel: the launch failed at " + stage + ": " + message, stack);
}

engine::Routine LaunchPanel::Launch() {
    LaunchReport& report = LaunchReport::Current();
    ++report.launches;
    // The coroutine and the callbacks each hold the flags through their own shared pointer, so a
    // late progress report still writes to a live object.
    auto flags = _flags;
    try {
        report.Enter("manifests");
        // The flag is static and would still be true from an earlier launch. It is cleared here
        // and set only once the lists are read; if reading throws, it stays false.
        _assetListsRead = false;
        auto& assets = Framework::Service::ASSET();
        {
            auto tables = assets.Initialize();
            co_await tables;
        }
        _assetListsRead = true;

        ResetBar();
        if (DescText) {
            DescText->text = "Loading ...";
            DescText->gameObject()->SetActive(false);
        }
        if (HandleImage) HandleImage->SetActive(false);
        *flags = Flags{};

        // The check runs on; only its completion matters here, the bar does not show it.
        (void)assets.CheckUpdate([flags](float progress) {
            // Captures the flags and not the view. The flag is only ever set here, and
            // UpdateWaitOver reads it much later, after the Lua start-up.
            if (IsUpdateComplete(progress)) flags->completed = true;
        });

        report.Enter("PreloadBattleRes");
        Step("PreloadBattleRes", "start");
        // The callbacks test this reference before they touch the view. The preload flag is
        // written whether or not the view is still there.
        engine::Ref<LaunchPanel> self(this);
        _preload = std::make_unique<engine::Task<void>>(GlobalRes::PreloadBattleRes([self, flags](float value) {
            if (self) self->SetBar(value);
            if (value >= 1.0f) flags->preloadCompleted = true;
        }));
        // A preload that already ran in this process returns at once without progress; it counts
        // as complete, and so does a finished one whose last report was lost to rounding.
        while (!flags->preloadCompleted) {
            // The task is polled rather than awaited because either a report of 1 or the end of
            // the task lets the launch go on.
            if (_preload->IsCompleted()) {
                _preload->Result();  // a failed preload ends the launch here
                flags->preloadCompleted = true;
                break;
            }
            co_await engine::NextFrame{};
        }

        Step("PreloadBattleRes", "end");
        report.Enter("Init-Tarn-Framework");
        Step("Init-Tarn-Framework", "start");
        ResetBar();

        LuaService* lua = LuaService::Instance();
        // Thrown inside the try block, so a missing service is recorded as a failure of the stage
        // "Init-Tarn-Framework".
        if (!lua) throw std::runtime_error("there is no LuaService; the launcher scene must hold one");
        // LuaService::Init throws when it is called a second time, so a layer that is already up
        // has to bypass it.
        if (lua->isReady() || lua->isInit()) {
            // A second launch: the binding layer started once per process and is ready.
            OnLuaProgress(100);
            StartCoroutine(AfterLuaReady());
        } else {
            // If the view is gone when the layer becomes ready, AfterLuaReady is not started and
            // the launch goes no further.
            lua->Init([self](int percent) { if (self) self->OnLuaProgress(percent); },
                      [self] { if (self) self->StartCoroutine(self->AfterLuaReady()); });
        }
    } catch (...) {
        Fail(report.stage, std::current_exception());
    }
}

bool LaunchPanel::UpdateWaitOver(double start, double limit) {
    LaunchReport& report = LaunchReport::Current();
    auto& assets = Framework::Service::ASSET();
    // Completion is tested before the time limit, so a check that completes in the very frame the
    // limit passes still counts as completed.
    if (_flags->completed) {
        const Framework::UpdateStatus& status = assets.updateStatus();
        // The check reports completion before it records its outcome only while it is finishing.
        report.updateOutcome = status.finished() ? Outcome(status) : std::string("reported complete");
        return true;
    }
    const Framework::UpdateStatus& status = assets.updateStatus();
    if (status.outcome == Framework::UpdateOutcome::GaveUp) {
        report.updateOutcome = Outcome(status);
        report.updateGaveUp = true;
        Log::Warning("LaunchPanel: the update check " + report.updateOutcome +
                     "; the launch goes on with the assets on disk");
        return true;
    }
    // With a start of 12.5 and a limit of 60, the wait ends in the first frame at or after 72.5.
    if (engine::Time::realtimeSinceStartup() - start >= limit) {
        char seconds[32];
        // %g drops trailing zeros, so a limit of 60.0 reads "timed out after 60 s" and 2.5 stays
        // "2.5".
        std::snprintf(seconds, sizeof seconds, "%g", limit);
        report.updateOutcome = std::string("timed out after ") + seconds + " s";
        Log::Warning(std::string("LaunchPanel: the update check did not finish within ") + seconds +
                     " s; the launch goes on with the assets on disk, and an update that arrives later is used "
                     "from the next launch");
        return true;
    }
    return false;
}

engine::Routine LaunchPanel::AfterLuaReady() {
    LaunchReport& report = LaunchReport::Current();
    try {
        Step("Init-Tarn-Framework", "end");
        report.Enter("update check");
        const double limit = UpdateWaitSeconds();
        // The clock starts only now. The check has been running since before the preload, but the
        // time spent on the preload and the Lua start-up does not count against the limit.
        const double start = engine::Time::realtimeSinceStartup();
        while (!UpdateWaitOver(start, limit)) co_await engine::NextFrame{};

        report.Enter("Init-Lua");
        Step("Init-Lua", "start");
        // Looked up again because frames may have passed since Launch, and a service destroyed
        // meanwhile has cleared its instance pointer.
        LuaService* lua = LuaService::Instance();
        if (!lua) throw std::runtime_error("the LuaService is gone");
        // The start module runs once per process; a second launch goes on with the same scripts.
        if (!lua->isInit()) lua->InitLua();
        // "Home" is entered only after this call returns, so an exception from it is recorded
        // under "Init-Lua".
        GameManager::GoHome();
        report.Enter("Home");
        // The float divisor keeps the fraction: 50 / 1000.0f is 0.05 seconds, where an integer
        // division would give 0.
        co_await engine::WaitForSeconds{REMOVE_DELAY_MS / 1000.0f};
        Destroy(gameObject());
    } catch (...) {
        Fail(report.stage, std::current_exception());
    }
}
