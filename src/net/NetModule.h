#pragma once
// Start-up registration of the networking subsystem.
namespace engine::lua {
class Registry;
}

// Registers the download panel (TobrinBreakpointRenewal) with the UI widgets it uses, and adds
// RegisterNetLua to the Lua registrations. Called once at player start-up.
void RegisterNetModule();

// HttpUtil and the download panel for the scripts (net_lua.cpp).
void RegisterNetLua(engine::lua::Registry& r);
