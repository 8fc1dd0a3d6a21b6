#pragma once
// Start-up registration of the networking subsystem.
namespace engine::lua {
class Registry;
}

// Adds RegisterNetLua to the Lua registrations. Called once at player start-up.
void RegisterNetModule();

// HttpUtil for the scripts (net_lua.cpp).
void RegisterNetLua(engine::lua::Registry& r);
