#pragma once
// Start-up registration of the launch subsystem: its component types (so scenes and templates
// can name them) and its classes for the scripts.
namespace engine::lua {
class Registry;
}

// Registers the launch subsystem's components and adds RegisterLaunchLua to the Lua
// registrations. Called once at player start-up; calling it again does nothing new.
void RegisterLaunchModule();

// The launch subsystem's registration file (launch_lua.cpp).
void RegisterLaunchLua(engine::lua::Registry& r);
