#pragma once
// Turning class descriptors into Lua: metatables, class tables, enums and global functions.
#include <lua.hpp>

#include "engine/lua/ClassInfo.h"

namespace engine::lua {

// Prepares a fresh state for the binder (object cache, IsNull).
void InitBinder(lua_State* L);
// Applies one registry entry (its bases first); applying twice does nothing.
void ApplyEntry(lua_State* L, const ClassInfo& cls);

// Runs a bound callable's body: any C++ exception becomes a Lua error message on the stack and
// the result is -1; the caller then raises it with lua_error once no C++ object is alive.
int RunGuarded(lua_State* L, const MethodInfo* m, int (*body)(lua_State*, const MethodInfo*));

}  // namespace engine::lua
