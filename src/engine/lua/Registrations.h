#pragma once
// The process-wide list of registration functions, one per subsystem. The engine's own classes
// come first; each subsystem adds its function once at player start-up, by an explicit call
// (never a static initialiser, which a static library may drop):
//
//     engine::lua::AddRegistration("npc", &RegisterNpcLua);
//
// A server builds its Registry from this list when it starts.
#include <memory>
#include <string>
#include <vector>

#include "engine/lua/Registry.h"

namespace engine::lua {

using RegisterFn = void (*)(Registry&);

struct Registration {
    std::string name;
    RegisterFn fn;
};

// Adds a subsystem's registration function; adding the same function again does nothing.
void AddRegistration(const std::string& name, RegisterFn fn);
std::vector<Registration> Registrations();
// Empties the list (tests).
void ClearRegistrations();

// The engine's classes: GameObject, Transform, the value types, Time, Application, Screen,
// PlayerPrefs, the log. Always part of a built registry.
void RegisterEngineLua(Registry& r);

// A finalised registry of the engine's classes and every added subsystem's, in list order.
std::shared_ptr<Registry> BuildRegistry();

}  // namespace engine::lua
