// The engine's classes for scripts: objects and transforms, the value types, the clock, the
// application and screen, stored settings and the log.
#include "engine/lua/EngineLua.h"

#include "engine/lua/Binder.h"
#include "engine/lua/Registrations.h"

namespace engine::lua {

void RegisterEngineLua(Registry& r) {
    RegisterValueTypesLua(r);
    RegisterObjectsLua(r);
    RegisterEngineServicesLua(r);
}

}  // namespace engine::lua
