/*
 * Ties component names to their C++ types and hooks the subsystem into the Lua registrations.
 * RegisterNpcModule is the full start-up path and calls RegisterNpcComponents for the NPC
 * behaviours and markers.
 */
#include "npc/NpcModule.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/lua/Registrations.h"
#include "npc/NpcBase.h"
#include "npc/NpcCars.h"
#include "npc/NpcExplosive.h"
#include "npc/NpcGun.h"
#include "npc/NpcMarkers.h"
#include "npc/NpcPerson.h"
#include "npc/NpcSystem.h"
#include "npc/level/ItemBase.h"
#include "npc/path/TfObj.h"

void RegisterNpcComponents() {
    using namespace FPS::Scripts::Npc;
    auto& components = engine::ComponentRegistry::Instance();
    // Content files refer to these strings, so renaming one breaks the templates that use it, even
    // if the class keeps its name.
    components.Register<NpcBase>("NpcBase");
    components.Register<NpcPerson>("NpcPerson");
    components.Register<NpcCars>("NpcCars");
    components.Register<NpcExplosive>("NpcExplosive");
    components.Register<NpcInjuryLevel>("NpcInjuryLevel");
    components.Register<NpcGun>("NpcGun");
    components.Register<NpcPhone>("NpcPhone");
    components.Register<NpcBriefcase>("NpcBriefcase");
    components.Register<NpcHat>("NpcHat");
    components.Register<NpcMask>("NpcMask");
    components.Register<NpcBomb>("NpcBomb");
}

void RegisterNpcModule() {
    auto& components = engine::ComponentRegistry::Instance();
    components.Register<FPS::Scripts::NpcPath::TfObj>("TfObj");
    components.Register<FPS::Scripts::NpcPath::ImportObj>("ImportObj");
    // The path objects, NpcSystem and ItemBase are registered outside this call, so a test that
    // uses RegisterNpcComponents alone does not get them.
    RegisterNpcComponents();
    components.Register<FPS::Scripts::Npc::NpcSystem>("NpcSystem");
    components.Register<FPS::Scripts::Model::Level::ItemBase>("ItemBase");
    // Hands over the function without calling it; it needs a Registry, which the Lua side
    // supplies.
    engine::lua::AddRegistration("npc", &RegisterNpcLua);
}
