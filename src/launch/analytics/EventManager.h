#pragma once
// The game's own analytics: launch steps, scene changes, errors, resolution steps, frame rate
// and the launch panel. Each operation names its event, builds its parameters in a fixed order
// and sends exactly one event through the SDK's EventMgr.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/LifeToken.h"

class EventManager {
public:
    static EventManager INSTANCE;
    // Ends with a process-wide reset (util/ProcessWide.h): a script's handle to INSTANCE taken
    // before it then reads as destroyed.
    engine::LifeToken lifeToken;
    // Longest condition or stack trace an error event carries, in characters.
    static constexpr size_t ERROR_TEXT_LIMIT = 2000;

    // "zav_scene_change": "fromScenes", "toScenes".
    void LogSceneChange(const std::string& fromScene, const std::string& toScene);
    // "zav_error": "condition", "stackTrace", each cut to its first 2000 characters. Called
    // from the log hooks, also from other threads; it shares no state.
    void LogError(const std::string& condition, const std::string& stackTrace);
    // "zav_panel_open" / "zav_panel_close": "viewName" = "LaunchPanel".
    void LogLaunchPanel(bool isOpen);
    // "zav_sceneFps_SetResolution": "resolutionLv" (32-bit integer).
    void LogInvokeSetResolution(int32_t lv);
    // "zav_LaunchOperate_" + operateName: "operateState".
    void LogLaunchOperate(const std::string& operateName, const std::string& operateState);
    // "zav_app_sceneFps": "AverageFPS" (16-bit integer).
    void LogSceneFps(int16_t fps);

    // The first `count` characters of a UTF-8 text (characters counted as UTF-16 units, the
    // unit the limits were set in). The cut never splits a character, and bytes that are not
    // UTF-8 become U+FFFD, so that the event can always be serialised.
    static std::string FirstChars(const std::string& text, size_t count);
};
