#pragma once
// Shared by a Lua state and every reference into it; tells references whether the state is open.
#include <lua.hpp>

namespace engine::lua {

struct StateLife {
    lua_State* L = nullptr;
    bool open = true;
};

}  // namespace engine::lua
