#pragma once
// The game's surviving manager on the launcher scene: it starts the native SDK bridge, owns the
// scene names and the scene switch, keeps the screen awake and hooks the engine's log so that
// every error and exception becomes an analytics error event.
//
// There is one per process. When the launcher scene is loaded again (GameManager.GoLauncher from
// the scripts), the new scene's copy finds the live manager and removes itself before its first
// frame, so the SDK is not started twice and each error is reported by one pair of hooks.
#include <functional>
#include <string>

#include "engine/async/Routine.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"

class GameManager : public engine::Behaviour {
public:
    static constexpr const char* SCENE_LAUNCHER = "GameLauncher";
    static constexpr const char* SCENE_HOME = "Home";
    static constexpr const char* SCENE_FPS = "FpsScene";

    // The one live manager, or null.
    static GameManager* Instance() { return _instance.get(); }
    static void set_Instance(GameManager* manager) { _instance = manager; }

    // Without a live manager, GoLauncher; otherwise nothing. A scene opened directly calls it
    // so that the game starts properly.
    static void Init();
    // Reports the scene change "" -> "launcher", then loads "GameLauncher".
    static void GoLauncher();
    // Loads "Home" (the home scene reports the arrival itself).
    static void GoHome();
    // Reports the scene change "home" -> "fps", then loads "FpsScene".
    static void GoFps();
    // Loads the named scene in single mode.
    static void GoToScene(const std::string& sceneName);

    // Starts LoadSceneAsync("Home", call) on this manager.
    void GoHomeAsync(std::function<void(float)> call);
    // Loads the scene in the background with activation held back. `call` (may be empty)
    // receives every whole percent from 0.01 up once: those the engine reports below 0.9 as they
    // come, the rest one per frame up to 1; then the scene activates and `call` receives 1 again.
    static engine::Routine LoadSceneAsync(std::string sName, std::function<void(float)> call);

    // The log hooks: errors and exceptions become "zav_error" events, other types are ignored.
    static void HandleException(const std::string& condition, const std::string& stackTrace, engine::LogType type);
    static void HandleExceptionThreaded(const std::string& condition, const std::string& stackTrace,
                                        engine::LogType type);

    // False for a copy that found a live manager and removes itself.
    bool isPrimary() const { return !_duplicate; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<GameManager> _instance;
    bool _duplicate = false;
    int _mainHook = 0;
    int _threadedHook = 0;
};
