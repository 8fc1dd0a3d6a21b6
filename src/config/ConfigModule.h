#pragma once
// Start-up registration of the configuration and player data subsystem.
namespace engine::lua {
class Registry;
}

// The subsystem's classes for the scripts (config_lua.cpp).
void RegisterConfigLua(engine::lua::Registry& r);

// Adds RegisterConfigLua to the Lua registrations. Called once at player start-up; calling it
// again is harmless.
void RegisterConfigModule();
