#pragma once
// Start-up registration of the levels and NPCs subsystem.
namespace engine::lua {
class Registry;
}

// The subsystem's classes for the scripts (npc_lua.cpp).
void RegisterNpcLua(engine::lua::Registry& r);

// The NPC behaviours and their markers, by name for content files (templates hold guns, hit
// zones and prop markers). Part of RegisterNpcModule; tests call it alone.
void RegisterNpcComponents();

// Adds RegisterNpcLua to the Lua registrations. Called once at player start-up; calling it again
// is harmless.
void RegisterNpcModule();
