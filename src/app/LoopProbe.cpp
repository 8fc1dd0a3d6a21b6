/*
 * Reports the life of a scene through the engine log and can exercise the SDK start and an update
 * check on the way. Awake installs an error hook that OnDestroy takes out again. Start launches
 * RunUpdateCheck as a coroutine, so Update goes on counting frames while the check waits. That
 * count drives the heartbeat, the optional quit and the closing line.
 */
#include "app/LoopProbe.h"

#include <cmath>

#include "assets/AssetService.h"
#include "assets/Service.h"
#include "engine/async/Awaiters.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "launch/analytics/EventManager.h"
#include "sdk/Common/NativeMgr.h"

namespace app {

void LoopProbe::Awake() {
    if (!startSdk) return;
    ZavSDK::Scripts::Common::NativeMgr::Init();
    // Added after the bridge is initialised; log types other than Error and Exception are not
    // forwarded.
    logHook_ = engine::Log::AddMainThreadHook(
        [](const std::string& condition, const std::string& stackTrace, engine::LogType type) {
            if (type == engine::LogType::Error || type == engine::LogType::Exception)
                EventManager::INSTANCE.LogError(condition, stackTrace);
        });
}

void LoopProbe::OnDestroy() {
    // Zero means no hook was added, as when `startSdk` is off.
    if (logHook_) engine::Log::RemoveHook(logHook_);
}

void LoopProbe::Start() {
    engine::Log::Info("LoopProbe: scene '" + engine::SceneManager::GetActiveScene()->name() + "' is running");
    if (checkUpdate) StartCoroutine(RunUpdateCheck());
}

engine::Routine LoopProbe::RunUpdateCheck() {
    auto& assets = Framework::Service::ASSET();
    auto tables = assets.Initialize();
    co_await tables;
    // Progress in whole tenths, so the log shows the bar filling without a line per frame.
    auto lastTenth = std::make_shared<int>(-1);
    // The callback owns a share of `lastTenth`, so the value lives as long as the callback does.
    auto check = assets.CheckUpdate([lastTenth](float progress) {
        // Rounds down: 0.37 gives 3 and logs 30%, then 0.39 gives 3 again and is dropped. The
        // starting value of -1 lets 0% through.
        int tenth = static_cast<int>(std::floor(progress * 10.0f));
        if (tenth == *lastTenth) return;
        *lastTenth = tenth;
        engine::Log::Info("LoopProbe: update progress " + std::to_string(tenth * 10) + "%");
    });
    co_await check;
    // The end of `check` is not taken as the end of the update; the status itself has to say
    // finished before it is read.
    engine::WaitUntil finished([&assets] { return assets.updateStatus().finished(); });
    co_await finished;
    const Framework::UpdateStatus& status = assets.updateStatus();
    std::string line = std::string("LoopProbe: update check ") + Framework::ToString(status.outcome);
    if (status.reason != Framework::UpdateGiveUpReason::None)
        line += std::string(" (") + Framework::ToString(status.reason) + ": " + status.detail + ")";
    engine::Log::Info(line);
}

void LoopProbe::Update() {
    ++frames_;
    // The test for a positive value also keeps the modulo from dividing by zero. With 60, frames
    // 60, 120 and so on are logged.
    if (heartbeatFrames > 0 && frames_ % heartbeatFrames == 0)
        engine::Log::Info("LoopProbe: frame " + std::to_string(engine::Time::frameCount()) + ", game time " +
                          std::to_string(engine::Time::time()));
    if (quitAfterFrames > 0 && frames_ >= quitAfterFrames) engine::Application::Quit();
}

void LoopProbe::OnApplicationQuit() {
    engine::Log::Info("LoopProbe: quitting after " + std::to_string(frames_) + " frames");
}

}  // namespace app
