// The script helper functions as the scripts call them: ExtendFunction.<name>(...), overloads
// by argument count.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/lua/Binder.h"
#include "engine/lua/Registrations.h"
#include "engine/math/Rect.h"
#include "engine/tween/PathTween.h"
#include "util/script/ExtendFunction.h"
#include "util/script/ScriptHelpersModule.h"

namespace lua = engine::lua;
using engine::Transform;
using engine::Vector3;

// Repeated names add overloads to one table entry. TweenPath takes six or five arguments and
// LoadRes one, two, three or five, so a position and angles without a scale match no LoadRes. A
// new overload needs an argument count of its own. The lambdas pick the C++ overload, since the
// bare address of an overloaded function would be ambiguous; functions with a single form are
// bound directly.
void RegisterScriptHelpersLua(lua::Registry& r) {
    r.Static("ExtendFunction")
        .Static("TweenPath",
                [](Transform* target, std::vector<Vector3> waypoints, float duration, Transform* lookAt, int pathType,
                   int resolution) {
                    // `waypoints` is this call's own list, so it can be moved on without another
                    // copy. `pathType` stays a plain integer here and is range-checked in
                    // ExtendFunction.
                    return ExtendFunction::TweenPath(target, std::move(waypoints), duration, lookAt, pathType, resolution);
                },
                lua::Names{"target", "waypoints", "duration", "lookAt", "pathType", "resolution"})
        .Static("TweenPath",
                [](Transform* target, std::vector<Vector3> waypoints, float duration, int loops,
                   std::function<void(int)> onWaypoint) {
                    // Scripts know the last parameter as "onWaypointChange", the name given in the
                    // list below, not by its C++ name.
                    return ExtendFunction::TweenPath(target, std::move(waypoints), duration, loops, std::move(onWaypoint));
                },
                lua::Names{"target", "waypoints", "duration", "loops", "onWaypointChange"})
        .Static("TweenTo", &ExtendFunction::TweenTo, lua::Names{"getter", "setter", "endValue", "duration"})
        .Static("LoadRes", [](std::string key) { return ExtendFunction::LoadRes(key); }, lua::Names{"key"})
        .Static("LoadRes", [](std::string key, Transform* parent) { return ExtendFunction::LoadRes(key, parent); },
                lua::Names{"key", "parent"})
        .Static("LoadRes",
                [](std::string key, Transform* parent, Vector3 position) {
                    // Rotation and scale are left to the C++ overload, which uses zero angles and
                    // scale one.
                    return ExtendFunction::LoadRes(key, parent, position);
                },
                lua::Names{"key", "parent", "position"})
        .Static("LoadRes",
                [](std::string key, Transform* parent, Vector3 position, Vector3 eulerAngles, Vector3 scale) {
                    // Angles and scale come as a pair: a script that wants only one of them must
                    // still pass a neutral value for the other.
                    return ExtendFunction::LoadRes(key, parent, position, eulerAngles, scale);
                },
                lua::Names{"key", "parent", "position", "eulerAngles", "scale"})
        // Absent text gives the zero vector, as unbracketed text does.
        .Static("String2Vector3",
                [](std::optional<std::string> text) { return ExtendFunction::String2Vector3(text.value_or("")); },
                lua::Names{"text"})
        .Static("String2Vector2",
                [](std::optional<std::string> text) { return ExtendFunction::String2Vector2(text.value_or("")); },
                lua::Names{"text"})
        .Static("FileExist", &ExtendFunction::FileExist, lua::Names{"filePath"})
        .Static("HasRemoteLuaUpdate", &ExtendFunction::HasRemoteLuaUpdate, lua::Names{"filePath"})
        .Static("PatchPathParse", &ExtendFunction::PatchPathParse, lua::Names{"name"})
        .Static("GetNpcEscapePath", &ExtendFunction::GetNpcEscapePath, lua::Names{"curPos", "table", "wayIndex"})
        .Static("WriteConfig", &ExtendFunction::WriteConfig, lua::Names{"fileName", "configJson"})
        .Static("WriteConfigLua", &ExtendFunction::WriteConfigLua, lua::Names{"fileName", "configLua"})
        // Hits nearest first within 2000 units, with the physics defaults.
        .Static("RaycastAll", &ExtendFunction::RaycastAll, lua::Names{"ray"});
}

// This hands over the function's address under a label. The table itself is built when
// RegisterScriptHelpersLua is run with a registry.
void RegisterScriptHelpersModule() { lua::AddRegistration("script helpers", &RegisterScriptHelpersLua); }
