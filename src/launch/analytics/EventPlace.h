#pragma once
// Names of the analytics events the scripts send; each constant's name is its value.
#include <string>

class EventPlace {
public:
    static inline const std::string zav_button_onClick = "zav_button_onClick";
    static inline const std::string zav_panel_open = "zav_panel_open";
    static inline const std::string zav_panel_close = "zav_panel_close";
    static inline const std::string zav_battle_result = "zav_battle_result";
    static inline const std::string zav_battle_ready = "zav_battle_ready";
    // Capital C; the native scene-change event of EventManager is "zav_scene_change".
    static inline const std::string zav_scene_Change = "zav_scene_Change";
    static inline const std::string zav_user_levelChange = "zav_user_levelChange";
    static inline const std::string zav_user_init = "zav_user_init";
    static inline const std::string zav_game_pause = "zav_game_pause";
    static inline const std::string zav_game_resume = "zav_game_resume";
    static inline const std::string zav_game_kill = "zav_game_kill";
    static inline const std::string zav_error = "zav_error";
};
