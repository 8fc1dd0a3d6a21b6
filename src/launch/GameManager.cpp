/*
 * Keeps one manager alive across scene loads, forwards logged errors to analytics and switches
 * scenes, at once or in the background. Awake decides whether this object is the live one; Start
 * and OnDestroy follow that through _duplicate, so a rejected copy leaves the hooks and _instance
 * alone. The scene switches are static and work without a live manager, except GoHomeAsync, which
 * runs its coroutine on one.
 */
#include "launch/GameManager.h"

#include <exception>

#include "engine/async/AsyncOperation.h"
#include "engine/async/Awaiters.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "launch/analytics/EventManager.h"
#include "sdk/Common/NativeMgr.h"

using engine::Log;
using engine::LogType;

namespace {

bool IsReported(LogType type) { return type == LogType::Error || type == LogType::Exception; }

// The progress callback may be a script's: its failure is logged and the load goes on, so the
// scene still switches in.
void Report(const std::function<void(float)>& call, float value) {
    if (!call) return;
    try {
        call(value);
    } catch (const std::exception& e) {
        Log::Write(LogType::Exception, std::string("GameManager.LoadSceneAsync progress callback: ") + e.what());
    }
}

}  // namespace

void GameManager::Awake() {
    if (Instance() && Instance() != this) {
        _duplicate = true;
        Log::Info("GameManager: a manager is already running; the new launcher scene's copy is removed");
        Destroy(gameObject());
        return;
    }
    ZavSDK::Scripts::Common::NativeMgr::Init();
    _instance = this;
    DontDestroyOnLoad(gameObject());
}

void GameManager::Start() {
    if (_duplicate) return;
    engine::Screen::set_sleepTimeout(engine::SleepTimeout::NeverSleep);
    _mainHook = Log::AddMainThreadHook(&GameManager::HandleException);
    _threadedHook = Log::AddThreadedHook(&GameManager::HandleExceptionThreaded);
}

void GameManager::OnDestroy() {
    if (_duplicate) return;
    // An id still at 0 means no hook was added, as when the object is destroyed before Start.
    if (_mainHook) Log::RemoveHook(_mainHook);
    if (_threadedHook) Log::RemoveHook(_threadedHook);
    _mainHook = _threadedHook = 0;
    // set_Instance may have put another manager in place, which must stay registered.
    if (Instance() == this) _instance = nullptr;
}

void GameManager::HandleException(const std::string& condition, const std::string& stackTrace, LogType type) {
    if (!IsReported(type)) return;
    // Written as Info, which IsReported rejects, so this line does not set off the hook again.
    Log::Info("GameManager, HandleException condition = " + condition + ", stackTrace = " + stackTrace);
    EventManager::INSTANCE.LogError(condition, stackTrace);
}

void GameManager::HandleExceptionThreaded(const std::string& condition, const std::string& stackTrace, LogType type) {
    if (!IsReported(type)) return;
    Log::Info("GameManager, HandleExceptionThreaded condition = " + condition + ", stackTrace = " + stackTrace);
    EventManager::INSTANCE.LogError(condition, stackTrace);
}

void GameManager::Init() {
    if (!Instance()) GoLauncher();
}

void GameManager::GoLauncher() {
    EventManager::INSTANCE.LogSceneChange("", "launcher");
    GoToScene(SCENE_LAUNCHER);
}

void GameManager::GoHome() { GoToScene(SCENE_HOME); }

void GameManager::GoFps() {
    EventManager::INSTANCE.LogSceneChange("home", "fps");
    GoToScene(SCENE_FPS);
}

void GameManager::GoToScene(const std::string& sceneName) { engine::SceneManager::LoadScene(sceneName); }

void GameManager::GoHomeAsync(std::function<void(float)> call) { StartCoroutine(LoadSceneAsync(SCENE_HOME, std::move(call))); }

// Both parameters are taken by value: the routine outlives the caller's statement, and references
// could dangle after the first co_await.
engine::Routine GameManager::LoadSceneAsync(std::string sName, std::function<void(float)> call) {
    auto op = engine::SceneManager::LoadSceneAsync(sName);
    op->allowSceneActivation = false;
    int displayed = 0;
    int target = 0;
    // The engine holds a load whose activation waits at 0.9.
    while (op->progress() < 0.9f) {
        target = static_cast<int>(op->progress() * 100.0f);
        // Catches up within one frame: if progress goes from 0.25 to 0.5, the callback gets 0.26
        // to 0.50 before the next wait.
        while (displayed < target) {
            ++displayed;
            Report(call, displayed / 100.0f);
        }
        co_await engine::WaitForEndOfFrame{};
    }
    target = 100;
    // Activation waits for this count, so a load last shown at 50 takes 50 more frames, and one
    // that was ready at once takes 100.
    while (displayed < target) {
        ++displayed;
        Report(call, displayed / 100.0f);
        co_await engine::WaitForEndOfFrame{};
    }
    op->allowSceneActivation = true;
    Report(call, target / 100.0f);
}
