/*
 * Holds the application and screen state in one file-local record, which the static accessors read
 * and change. The Engine constructor refills it through ResetApplicationState before it loads
 * PlayerPrefs and runs the startup hooks, so those already see the new paths and screen size. The
 * record belongs to the process, so engines that exist together share it.
 */
#include "engine/core/Application.h"

#include <filesystem>

#include "engine/core/Engine.h"

namespace engine {

namespace {
struct AppState {
    std::string dataPath;
    std::string contentPath;
    bool quit = false;
    int exitCode = 0;
    int width = 1920, height = 1080;
    bool fullscreen = true;
    int sleepTimeout = SleepTimeout::SystemSetting;
};
AppState app;
}  // namespace

int Application::targetFrameRate = -1;

void ResetApplicationState(const EngineSettings& settings) {
    // Replacing the whole record drops an earlier engine's quit request and exit code, and puts
    // fullscreen and the sleep timeout back to their defaults. targetFrameRate lies outside the
    // record and keeps its value.
    app = AppState{};
    app.dataPath = settings.persistentDataPath.string();
    app.contentPath = settings.contentRoot.string();
    app.width = settings.screenWidth;
    app.height = settings.screenHeight;
    // With an error code passed in, a folder that can't be created doesn't throw, so engine
    // construction goes on.
    std::error_code ec;
    std::filesystem::create_directories(settings.persistentDataPath, ec);
}

std::string Application::persistentDataPath() { return app.dataPath; }
std::string Application::streamingAssetsPath() { return app.contentPath; }
void Application::Quit(int code) {
    // Just records the request; the running frame continues, and whoever drives the engine has to
    // poll quitRequested().
    app.quit = true;
    app.exitCode = code;
}
bool Application::quitRequested() { return app.quit; }
int Application::exitCode() { return app.exitCode; }
bool Application::isPlaying() { return Engine::HasCurrent(); }
bool Application::isFocused() { return true; }
RuntimePlatform Application::platform() { return RuntimePlatform::LinuxPlayer; }
std::string Application::version() { return "0.0.3"; }

int Screen::width() { return app.width; }
int Screen::height() { return app.height; }
bool Screen::fullScreen() { return app.fullscreen; }
void Screen::SetResolution(int width, int height, bool fullscreen) {
    // A bad size rejects the whole call: (0, 1080, false) leaves fullscreen unchanged too.
    if (width <= 0 || height <= 0) return;
    app.width = width;
    app.height = height;
    app.fullscreen = fullscreen;
}
int Screen::sleepTimeout() { return app.sleepTimeout; }
void Screen::set_sleepTimeout(int value) { app.sleepTimeout = value; }
float Screen::dpi() { return 160.0f; }

}  // namespace engine
