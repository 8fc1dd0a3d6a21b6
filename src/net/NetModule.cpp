#include "net/NetModule.h"

#include "engine/lua/Registrations.h"

void RegisterNetModule() { engine::lua::AddRegistration("net", &RegisterNetLua); }
