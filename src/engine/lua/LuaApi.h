#pragma once
// The Lua API description: every registered class, member and signature as Lua Language Server
// annotations (a "---@meta" file), so script editors offer completion and checks.
#include <ostream>

#include "engine/lua/Registry.h"

namespace engine::lua {

void WriteLuaApi(const Registry& registry, std::ostream& out);
// The description of the process-wide registrations (BuildRegistry()): `vantage lua-api`.
void WriteLuaApi(std::ostream& out);

}  // namespace engine::lua
