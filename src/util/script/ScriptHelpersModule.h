#pragma once

namespace engine::lua {
class Registry;
}

// The script helper functions for the scripts: the global "ExtendFunction".
void RegisterScriptHelpersLua(engine::lua::Registry& r);

// Adds RegisterScriptHelpersLua to the player's Lua registrations. Called once at player
// start-up; calling it again is harmless.
void RegisterScriptHelpersModule();
