#pragma once
// The helper functions the scripts call for work that is awkward or slow in Lua: path tweens of
// scene objects, instantiating an asset template at a pose, vector text, probing for patched Lua
// files, an NPC's escape path, level configuration files and the sorted all-hits raycast. The
// class has no state. Scripts reach it as the global "ExtendFunction" (script_lua.cpp), with the
// same names and argument order; overloads are told apart by argument count.
//
// Reading a level file into a level model (ReadConfig, ParseConfig) belongs to the level model,
// which stands above these helpers; it joins the same script table where it is registered.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lua/Value.h"
#include "engine/math/Vector.h"
#include "engine/physics/RaycastHit.h"

namespace engine {
class GameObject;
class PathTween;
class Transform;
struct Ray;
}  // namespace engine

class ExtendFunction {
public:
    // Where the level configuration writers put their files, below the application's data folder.
    static constexpr const char* LEVEL_CONFIG_FOLDER = "LevelConfigs/";
    static constexpr const char* LEVEL_CONFIG_LUA_FOLDER = "Fps/Resources/Lua/Configs/Levels/";

    // Moves `target`'s world position along a path of `pathType` (0 linear, 1 Catmull-Rom,
    // 2 cubic Bézier) with `resolution` subdivisions per segment (at least 1), in full 3D,
    // always facing `lookAt`, on the scaled game clock.
    static std::shared_ptr<engine::PathTween> TweenPath(engine::Transform* target, std::vector<engine::Vector3> waypoints,
                                                        float duration, engine::Transform* lookAt, int pathType,
                                                        int resolution);
    // A looping Catmull-Rom path (10 subdivisions, full 3D) facing the direction of travel, with
    // linear easing, `loops` passes each restarting at the first waypoint; `onWaypoint` hears the
    // zero-based index of every waypoint reached.
    static std::shared_ptr<engine::PathTween> TweenPath(engine::Transform* target, std::vector<engine::Vector3> waypoints,
                                                        float duration, int loops, std::function<void(int)> onWaypoint);
    // A float tween from the getter's value to `endValue` on the unscaled clock (it keeps its pace
    // in slow motion and pause); not returned.
    static void TweenTo(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                        float duration);

    // Instantiates the template of `key` through the game-wide resource loader, then attaches it
    // to `parent` keeping its world pose (when given) and sets its world position, world Euler
    // angles and local scale, in that order. Throws, creating nothing, when the key does not load.
    static engine::GameObject* LoadRes(const std::string& key);
    static engine::GameObject* LoadRes(const std::string& key, engine::Transform* parent);
    static engine::GameObject* LoadRes(const std::string& key, engine::Transform* parent, engine::Vector3 position);
    static engine::GameObject* LoadRes(const std::string& key, engine::Transform* parent, engine::Vector3 position,
                                       engine::Vector3 eulerAngles, engine::Vector3 scale);

    // Vector text "(x,y,z)" / "(x,y)": text that does not begin with "(" and end with ")" gives
    // the zero vector; components beyond those needed are ignored; too few components or one
    // that is not a number throw std::invalid_argument (never a partly filled vector).
    static engine::Vector3 String2Vector3(std::string_view text);
    static engine::Vector2 String2Vector2(std::string_view text);

    // Whether a file (not a folder) exists at `filePath`.
    static bool FileExist(const std::string& filePath);
    // True only when the update service has a patched Lua archive installed and a file exists at
    // `filePath`; the file system is not touched otherwise.
    static bool HasRemoteLuaUpdate(const std::string& filePath);
    // "ui.panels.main" -> "ui/panels/main".
    static std::string PatchPathParse(const std::string& name);

    // Where an NPC walking its waypoint loop breaks away: `curPos`, then the waypoints of the Lua
    // sequence `table` from Lua index wayIndex + 2 to its end (wayIndex being the zero-based index
    // of the waypoint reached last).
    static std::vector<engine::Vector3> GetNpcEscapePath(engine::Vector3 curPos, const engine::lua::Table& table,
                                                         int wayIndex);

    // Level configuration files, written below the application's data folder:
    // "LevelConfigs/<fileName>.json" and "Fps/Resources/Lua/Configs/Levels/<fileName>.txt".
    // `fileName` is a file stem; one with a folder part ("/", "\", "..") is refused with
    // std::invalid_argument, so a script cannot write outside those folders.
    static void WriteConfig(const std::string& fileName, const std::string& configJson);
    static void WriteConfigLua(const std::string& fileName, const std::string& configLua);

    // How far the all-hits raycast looks along its ray.
    static constexpr float RAYCAST_ALL_DISTANCE = 2000.0f;

    // Every collider the ray meets within RAYCAST_ALL_DISTANCE, one hit each, nearest first,
    // with the physics defaults: every layer but "Ignore Raycast", and triggers as the global
    // setting says (they are hit unless a script turned that off). Disabled colliders are not in
    // the world and are never hit. No hits give an empty list.
    static std::vector<engine::RaycastHit> RaycastAll(const engine::Ray& ray);

    // The order of the all-hits raycast's result: nearest first. A strict "less than" on the
    // distance (a "less than or equal" comparison is no valid ordering for a sort and may
    // overrun); hits at the same distance keep no particular order.
    template <class Hit>
    static void SortNearestFirst(std::vector<Hit>& hits) {
        std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
    }
};
