#pragma once
// Start-up registration of the armory: its behaviours for content and its classes for scripts.
namespace engine::lua {
class Registry;
}

// The armory's classes and enumerations for the scripts (armory_lua.cpp).
void RegisterArmoryLua(engine::lua::Registry& r);

// Registers the behaviours with the component registry and adds RegisterArmoryLua to the Lua
// registrations. Calling it again is harmless.
void RegisterArmoryModule();
