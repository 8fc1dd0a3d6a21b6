#include "launch/LaunchModule.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/lua/Registrations.h"
#include "launch/LuaService.h"

void RegisterLaunchModule() {
    engine::ComponentRegistry::Instance().Register<LuaService>("LuaService");
    engine::lua::AddRegistration("launch", &RegisterLaunchLua);
}
