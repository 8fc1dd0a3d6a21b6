/*
 * Registers two path component classes by name, then hands the NPC script bindings to the Lua
 * registrations under "npc".
 */
#include "npc/NpcModule.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/lua/Registrations.h"
#include "npc/path/TfObj.h"

void RegisterNpcModule() {
    auto& components = engine::ComponentRegistry::Instance();
    components.Register<FPS::Scripts::NpcPath::TfObj>("TfObj");
    components.Register<FPS::Scripts::NpcPath::ImportObj>("ImportObj");
    engine::lua::AddRegistration("npc", &RegisterNpcLua);
}
