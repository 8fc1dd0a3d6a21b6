#pragma once
// What the binder keeps per Lua state on the C++ side, reached from any thread of the state
// through Lua's extra space.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <lua.hpp>

#include "engine/lua/Registry.h"
#include "engine/lua/StateLife.h"

namespace engine::lua {

struct ModuleText {
    std::string text;
    std::string chunkName;  // shown in errors and tracebacks ("@Lua/start.lua")
};
// Finds a module's source by its slash-separated name; empty when there is no such module.
using ModuleSource = std::function<std::optional<ModuleText>(const std::string& name)>;

struct StateData {
    std::shared_ptr<StateLife> life;
    std::string name;
    std::shared_ptr<const Registry> registry;
    std::vector<bool> applied;  // by entry index
    size_t nextEntry = 0;
    ModuleSource moduleSource;
    std::string warnBuffer;  // pieces of a Lua warning until its last part arrives
    // The longest one call from C++ into Lua may run, in seconds (0: no limit); see
    // State::SetCallBudget. callDepth counts the calls from C++ under way, callStart is when the
    // outermost began, overBudget is set once it ran too long.
    double callBudget = 0;
    int callDepth = 0;
    std::chrono::steady_clock::time_point callStart;
    bool overBudget = false;

    static StateData& Of(lua_State* L) { return **static_cast<StateData**>(lua_getextraspace(L)); }
    static void Attach(lua_State* L, StateData* d) { *static_cast<StateData**>(lua_getextraspace(L)) = d; }
};

// The registered class of a C++ type in this state, or null.
inline const ClassInfo* FindClass(lua_State* L, std::type_index type) {
    const auto& reg = StateData::Of(L).registry;
    return reg ? reg->Find(type) : nullptr;
}

}  // namespace engine::lua
