#include "npc/NpcModule.h"

#include "engine/lua/Registrations.h"

void RegisterNpcModule() { engine::lua::AddRegistration("npc", &RegisterNpcLua); }
