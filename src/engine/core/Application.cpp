/*
 * Answers the static Application and Screen calls from one AppState per engine, which App() looks
 * up through the current engine on each call. Quit only records the request and its code, for
 * others to read through quitRequested and exitCode. Focus, platform, version and dpi are fixed
 * answers that need no state.
 */
#include "engine/core/Application.h"

#include <filesystem>

#include "engine/core/Engine.h"

namespace engine {

namespace {
// The running engine's application and screen, set from its settings when it is made.
struct AppState {
    explicit AppState(Engine& engine) {
        const EngineSettings& settings = engine.settings();
        dataPath = settings.persistentDataPath.string();
        contentPath = settings.contentRoot.string();
        width = settings.screenWidth;
        height = settings.screenHeight;
        // The error_code overload reports a failure in ec instead of throwing, so a folder that
        // can't be made doesn't stop the engine from being made.
        std::error_code ec;
        std::filesystem::create_directories(settings.persistentDataPath, ec);
    }
    std::string dataPath;
    std::string contentPath;
    bool quit = false;
    int exitCode = 0;
    int width = 1920, height = 1080;
    bool fullscreen = true;
    int sleepTimeout = SleepTimeout::SystemSetting;
};
AppState& App() { return Engine::Current().Get<AppState>(); }
}  // namespace

// Unlike the values in AppState, this is one variable for the whole process, shared by every
// engine.
int Application::targetFrameRate = -1;

// The result is dropped: the call is there to have the state, and with it the data folder, made up
// front.
void StartApplicationState(Engine& engine) { engine.Get<AppState>(); }

std::string Application::persistentDataPath() { return App().dataPath; }
std::string Application::streamingAssetsPath() { return App().contentPath; }
void Application::Quit(int code) {
    App().quit = true;
    App().exitCode = code;
}
bool Application::quitRequested() { return App().quit; }
int Application::exitCode() { return App().exitCode; }
bool Application::isPlaying() { return Engine::HasCurrent(); }
bool Application::isFocused() { return true; }
RuntimePlatform Application::platform() { return RuntimePlatform::LinuxPlayer; }
std::string Application::version() { return "0.0.3"; }

int Screen::width() { return App().width; }
int Screen::height() { return App().height; }
bool Screen::fullScreen() { return App().fullscreen; }
void Screen::SetResolution(int width, int height, bool fullscreen) {
    // A bad size rejects the whole call: SetResolution(0, 720, false) leaves fullscreen unchanged
    // too.
    if (width <= 0 || height <= 0) return;
    App().width = width;
    App().height = height;
    App().fullscreen = fullscreen;
}
int Screen::sleepTimeout() { return App().sleepTimeout; }
void Screen::set_sleepTimeout(int value) { App().sleepTimeout = value; }
float Screen::dpi() { return 160.0f; }

}  // namespace engine
