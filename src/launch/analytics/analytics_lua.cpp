// The analytics facade's classes for the scripts (part of the launch subsystem's registrations;
// see docs/lua-binding.md).
#include <type_traits>
#include <variant>

#include "engine/lua/Binder.h"
#include "launch/analytics/AnalyticsModule.h"
#include "launch/analytics/EventManager.h"
#include "launch/analytics/EventManagerUtil.h"
#include "launch/analytics/EventPlace.h"

namespace lua = engine::lua;

// Exposes the two analytics singletons through pointers to their static INSTANCE objects, so
// scripts and native code work on the same ones. EventPlace has no instance and is registered as a
// static class of named strings.
void RegisterAnalyticsLua(lua::Registry& r) {
    r.Class<EventManagerUtil>("EventManagerUtil")
        .StaticProperty("INSTANCE", [] { return &EventManagerUtil::INSTANCE; })
        .Method("LuaTableToDic",
                [](EventManagerUtil& u, lua::Table t, lua::Args args) {
                    // The map back as a Lua table: keys in their text form, plain values as
                    // Lua values, nested ones as their JSON text.
                    lua::Table out = lua::Table::New(args.state());
                    // Uses the same conversion as EventMgrLogEvent, so a script can inspect the
                    // parameters an event would be built from. The returned map is a temporary
                    // that the range-for keeps alive until the loop ends, so references into it
                    // stay valid.
                    for (const auto& entry : u.LuaTableToDic(t)) {
                        const auto& key = entry.first;
                        std::visit(
                            [&out, &key](const auto& v) {
                                using V = std::decay_t<decltype(v)>;
                                // Neither kind gets a key in the result. For a null this reads the
                                // same in Lua, where a missing key is nil.
                                if constexpr (std::is_same_v<V, std::nullptr_t> ||
                                              std::is_same_v<V, ZavSDK::Scripts::Event::UnserialisableValue>) {
                                    // Leaves only the visitor; the loop goes on with the next
                                    // entry.
                                    return;
                                } else if constexpr (std::is_same_v<V, nlohmann::ordered_json>) {
                                    // Indent -1 gives compact text such as {"a":[1,2]}. The
                                    // replace handler puts U+FFFD for invalid UTF-8, where the
                                    // library's default handler would throw.
                                    out.Set(key, v.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
                                } else {
                                    // Takes every remaining alternative of the value's variant, so
                                    // a type added there must be one that Table::Set accepts or
                                    // this stops compiling.
                                    out.Set(key, v);
                                }
                            },
                            entry.second.value());
                    }
                    return out;
                },
                lua::Names{"t"})
        .Method("EventMgrLogEvent", &EventManagerUtil::EventMgrLogEvent, lua::Names{"eventName", "luaMsg"});

    r.Class<EventManager>("EventManager")
        .StaticProperty("INSTANCE", [] { return &EventManager::INSTANCE; })
        .Method("LogSceneChange", &EventManager::LogSceneChange, lua::Names{"fromScene", "toScene"})
        .Method("LogError", &EventManager::LogError, lua::Names{"condition", "stackTrace"})
        .Method("LogLaunchPanel", &EventManager::LogLaunchPanel, lua::Names{"isOpen"})
        .Method("LogInvokeSetResolution", &EventManager::LogInvokeSetResolution, lua::Names{"lv"})
        .Method("LogLaunchOperate", &EventManager::LogLaunchOperate, lua::Names{"operateName", "operateState"})
        .Method("LogSceneFps", &EventManager::LogSceneFps, lua::Names{"fps"});

    // Each getter returns a copy and no setter is passed. The names are listed by hand, so a
    // constant added to EventPlace stays invisible to scripts until it gets a line here.
    r.Static("EventPlace")
        .StaticProperty("zav_button_onClick", [] { return EventPlace::zav_button_onClick; })
        .StaticProperty("zav_panel_open", [] { return EventPlace::zav_panel_open; })
        .StaticProperty("zav_panel_close", [] { return EventPlace::zav_panel_close; })
        .StaticProperty("zav_battle_result", [] { return EventPlace::zav_battle_result; })
        .StaticProperty("zav_battle_ready", [] { return EventPlace::zav_battle_ready; })
        .StaticProperty("zav_scene_Change", [] { return EventPlace::zav_scene_Change; })
        .StaticProperty("zav_user_levelChange", [] { return EventPlace::zav_user_levelChange; })
        .StaticProperty("zav_user_init", [] { return EventPlace::zav_user_init; })
        .StaticProperty("zav_game_pause", [] { return EventPlace::zav_game_pause; })
        .StaticProperty("zav_game_resume", [] { return EventPlace::zav_game_resume; })
        .StaticProperty("zav_game_kill", [] { return EventPlace::zav_game_kill; })
        .StaticProperty("zav_error", [] { return EventPlace::zav_error; });
}
