#pragma once
// Start-up registration of the levels and NPCs subsystem.
namespace engine::lua {
class Registry;
}

// The subsystem's classes for the scripts (npc_lua.cpp).
void RegisterNpcLua(engine::lua::Registry& r);

// Adds RegisterNpcLua to the Lua registrations. Called once at player start-up; calling it again
// is harmless.
void RegisterNpcModule();
