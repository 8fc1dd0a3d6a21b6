#include "app/LoopProbe.h"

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
    logHook_ = engine::Log::AddMainThreadHook(
        [](const std::string& condition, const std::string& stackTrace, engine::LogType type) {
            if (type == engine::LogType::Error || type == engine::LogType::Exception)
                EventManager::INSTANCE.LogError(condition, stackTrace);
        });
}

void LoopProbe::OnDestroy() {
    if (logHook_) engine::Log::RemoveHook(logHook_);
}

void LoopProbe::Start() {
    engine::Log::Info("LoopProbe: scene '" + engine::SceneManager::GetActiveScene()->name() + "' is running");
}

void LoopProbe::Update() {
    ++frames_;
    if (heartbeatFrames > 0 && frames_ % heartbeatFrames == 0)
        engine::Log::Info("LoopProbe: frame " + std::to_string(engine::Time::frameCount()) + ", game time " +
                          std::to_string(engine::Time::time()));
    if (quitAfterFrames > 0 && frames_ >= quitAfterFrames) engine::Application::Quit();
}

void LoopProbe::OnApplicationQuit() {
    engine::Log::Info("LoopProbe: quitting after " + std::to_string(frames_) + " frames");
}

}  // namespace app
