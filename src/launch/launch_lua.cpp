// The launch subsystem's classes for the scripts (one line per member; see docs/lua-binding.md).
#include "launch/LaunchModule.h"

#include <functional>
#include <string>

#include "engine/lua/Binder.h"
#include "launch/LuaService.h"

namespace lua = engine::lua;

void RegisterLaunchLua(lua::Registry& r) {
    r.Class<LuaService, engine::Behaviour>("LuaService")
        .StaticProperty("Instance", [] { return LuaService::Instance(); })
        .Method("Init", &LuaService::Init, lua::Names{"loadCall", "completedCall"})
        .Method("InitLua", &LuaService::InitLua)
        .Method("Require", &LuaService::Require, lua::Names{"luafile"})
        .Method("Remove", &LuaService::Remove, lua::Names{"luafile"})
        .Method("GetUiLuaTable", &LuaService::GetUiLuaTable)
        .Method("SaveData", &LuaService::SaveData, lua::Names{"data"})
        .Method("ReadData", &LuaService::ReadData)
        .Property("isQuit", &LuaService::isQuit)
        .Property("dataFileName", [](const LuaService& s) { return s.dataFileName; });
}
