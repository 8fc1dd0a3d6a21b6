#pragma once
// What the inspector shows of the game beyond the scene tree: the views the UI manager has open,
// each with its rect transforms as boxes on the screen and their texts, and the Lua modules the
// game's Lua state has loaded. Main thread only.
#include <nlohmann/json.hpp>

namespace inspect {

using Json = nlohmann::json;

// {"screen": [width, height], "views": [{"path", "object": link, "boxes": [{"id", "name", "rect":
// [x, y, width, height] in pixels from the lower left, "active", "text"?}]}]}. No UI manager: no
// views.
Json OpenViewsJson();

// {"ready": bool, "modules": [names, sorted]}: the keys of package.loaded in the game's state.
Json LuaModulesJson();

}  // namespace inspect
