// Engine services for scripts: the clock, the application and screen, stored settings, the log.
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Time.h"
#include "engine/lua/Binder.h"
#include "engine/lua/EngineLua.h"

namespace engine::lua {

namespace {

// The text of every argument as print shows it, separated by spaces.
std::string Joined(Args args) {
    std::string out;
    lua_State* L = args.state();
    for (int i = 0; i < args.size(); ++i) {
        // The separator goes in front of each argument but the first, so a single argument gets no
        // trailing space and no arguments give an empty string.
        if (i) out += ' ';
        size_t n = 0;
        // luaL_tolstring pushes the text as a new string and honours __tostring, so it works for
        // tables, nil and userdata too. The pointer is good only while that string is on the
        // stack, hence the append before the pop; the explicit length keeps embedded zero bytes.
        const char* s = luaL_tolstring(L, args.firstIndex() + i, &n);
        out.append(s, n);
        lua_pop(L, 1);
    }
    return out;
}

// Only timeScale, fixedDeltaTime and maximumDeltaTime are given a setter; the other clock values
// are bound with a getter alone.
void RegisterTime(Registry& r) {
    r.Static("Time")
        .StaticProperty("deltaTime", &Time::deltaTime)
        .StaticProperty("time", &Time::time)
        .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime)
        .StaticProperty("unscaledTime", &Time::unscaledTime)
        .StaticProperty("timeScale", &Time::timeScale, &Time::set_timeScale)
        .StaticProperty("frameCount", &Time::frameCount)
        .StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup)
        .StaticProperty("timeAsDouble", &Time::timeAsDouble)
        .StaticProperty("fixedDeltaTime", &Time::fixedDeltaTime, &Time::set_fixedDeltaTime)
        .StaticProperty("fixedTime", &Time::fixedTime)
        .StaticProperty("maximumDeltaTime", &Time::maximumDeltaTime, &Time::set_maximumDeltaTime);
}

void RegisterApplication(Registry& r) {
    // Enums are pushed to Lua as integers, so Application.platform arrives as a number and this
    // table gives scripts the names to compare it with.
    r.Enum<RuntimePlatform>("RuntimePlatform", {{"LinuxPlayer", RuntimePlatform::LinuxPlayer},
                                                {"Android", RuntimePlatform::Android},
                                                {"IPhonePlayer", RuntimePlatform::IPhonePlayer},
                                                {"LinuxEditor", RuntimePlatform::LinuxEditor}});
    // Quit has two forms told apart by argument count: Quit() takes the first lambda, Quit(3) the
    // second with 3 as the exit code.
    r.Static("Application")
        .StaticProperty("persistentDataPath", &Application::persistentDataPath)
        .StaticProperty("streamingAssetsPath", &Application::streamingAssetsPath)
        .StaticProperty("isPlaying", &Application::isPlaying)
        .StaticProperty("isFocused", &Application::isFocused)
        .StaticProperty("platform", &Application::platform)
        .StaticProperty("version", &Application::version)
        .StaticProperty("targetFrameRate", &Application::targetFrameRate)
        .Static("Quit", [] { Application::Quit(); })
        .Static("Quit", [](int code) { Application::Quit(code); }, Names{"exitCode"});
    // Of the Screen properties only sleepTimeout has a setter. Width, height and the full-screen
    // flag are passed together through SetResolution.
    r.Static("Screen")
        .StaticProperty("width", &Screen::width)
        .StaticProperty("height", &Screen::height)
        .StaticProperty("fullScreen", &Screen::fullScreen)
        .StaticProperty("dpi", &Screen::dpi)
        .StaticProperty("sleepTimeout", &Screen::sleepTimeout, &Screen::set_sleepTimeout)
        .Static("SetResolution", &Screen::SetResolution, Names{"width", "height", "fullscreen"});
    // Getter lambdas expose the constants by name, for use as in Screen.sleepTimeout =
    // SleepTimeout.NeverSleep.
    r.Static("SleepTimeout")
        .StaticProperty("NeverSleep", [] { return SleepTimeout::NeverSleep; })
        .StaticProperty("SystemSetting", [] { return SleepTimeout::SystemSetting; });
}

// Each getter is registered twice, because a function pointer does not carry C++ default
// arguments. GetInt("score") takes the lambda, which lets C++ supply the default, and
// GetInt("score", 10) takes the pointer form with the script's own default of 10.
void RegisterPlayerPrefs(Registry& r) {
    r.Static("PlayerPrefs")
        .Static("GetInt", [](const std::string& k) { return PlayerPrefs::GetInt(k); }, Names{"key"})
        .Static("GetInt", &PlayerPrefs::GetInt, Names{"key", "defaultValue"})
        .Static("SetInt", &PlayerPrefs::SetInt, Names{"key", "value"})
        .Static("GetFloat", [](const std::string& k) { return PlayerPrefs::GetFloat(k); }, Names{"key"})
        .Static("GetFloat", &PlayerPrefs::GetFloat, Names{"key", "defaultValue"})
        .Static("SetFloat", &PlayerPrefs::SetFloat, Names{"key", "value"})
        .Static("GetString", [](const std::string& k) { return PlayerPrefs::GetString(k); }, Names{"key"})
        .Static("GetString", &PlayerPrefs::GetString, Names{"key", "defaultValue"})
        .Static("SetString", &PlayerPrefs::SetString, Names{"key", "value"})
        .Static("HasKey", &PlayerPrefs::HasKey, Names{"key"})
        .Static("DeleteKey", &PlayerPrefs::DeleteKey, Names{"key"})
        .Static("DeleteAll", &PlayerPrefs::DeleteAll)
        .Static("Save", &PlayerPrefs::Save);
}

// The logging functions take Args, so they accept any number of values of any type and write them
// as one entry.
void RegisterLog(Registry& r) {
    r.Enum<LogType>("LogType", {{"Error", LogType::Error},
                                {"Assert", LogType::Assert},
                                {"Warning", LogType::Warning},
                                {"Log", LogType::Log},
                                {"Exception", LogType::Exception}});
    // The engine log under its own name and under the name scripts of this engine family use.
    r.Static("Log")
        .Static("Info", [](Args a) { Log::Info(Joined(a)); })
        .Static("Warning", [](Args a) { Log::Warning(Joined(a)); })
        .Static("Error", [](Args a) { Log::Error(Joined(a)); });
    // These lead to the same three Log calls as the table above, so a change to one set needs the
    // same change in the other.
    r.Static("Debug")
        .Static("Log", [](Args a) { Log::Info(Joined(a)); })
        .Static("LogWarning", [](Args a) { Log::Warning(Joined(a)); })
        .Static("LogError", [](Args a) { Log::Error(Joined(a)); });
}

}  // namespace

// Must run before the registry is finalized, since later additions are refused. The order of the
// calls is also the order in which a state applies these entries.
void RegisterEngineServicesLua(Registry& r) {
    RegisterTime(r);
    RegisterApplication(r);
    RegisterPlayerPrefs(r);
    RegisterLog(r);
}

}  // namespace engine::lua
