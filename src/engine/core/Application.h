#pragma once
// The running engine's application and screen: set from its settings when it is made, so an
// engine made inside another never changes the outer one's folders, quit request or screen.
// Everything but isPlaying needs a running engine.
#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, LinuxEditor };

struct Application {
    static std::string persistentDataPath();
    static std::string streamingAssetsPath();  // the content folder
    static void Quit(int exitCode = 0);
    static bool quitRequested();
    static int exitCode();
    static bool isPlaying();
    static bool isFocused();
    static RuntimePlatform platform();
    static std::string version();
    // A plain variable that an engine reset leaves alone; it starts at -1.
    static int targetFrameRate;
};

namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

struct Screen {
    static int width();
    static int height();
    static bool fullScreen();
    static void SetResolution(int width, int height, bool fullscreen);
    static int sleepTimeout();
    static void set_sleepTimeout(int value);
    // A constant 160, whatever resolution is set.
    static float dpi();
};

}  // namespace engine
