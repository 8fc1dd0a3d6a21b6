/*
 * Makes the armory's eight behaviours known to the component registry by name and adds its script
 * bindings to the Lua registrations.
 */
#include "armory/ArmoryModule.h"

#include "armory/ArmoryItem.h"
#include "armory/PartItem.h"
#include "armory/RebuildLayoutUtil.h"
#include "armory/TipPanelAnim.h"
#include "armory/TransitionsPanelAnim.h"
#include "armory/WarnProperty.h"
#include "armory/WeaponPf.h"
#include "armory/WeaponProperty.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/lua/Registrations.h"

void RegisterArmoryModule() {
    using namespace FPS::Scripts::UI::Armory;
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<WeaponProperty>("WeaponProperty");
    registry.Register<WarnProperty>("WarnProperty");
    registry.Register<WeaponPf>("WeaponPf");
    registry.Register<ArmoryItem>("ArmoryItem");
    registry.Register<PartItem>("PartItem");
    registry.Register<TipPanelAnim>("TipPanelAnim");
    registry.Register<TransitionsPanelAnim>("TransitionsPanelAnim");
    registry.Register<RebuildLayoutUtil>("RebuildLayoutUtil");
    // Passes the address of RegisterArmoryLua without calling it; its Registry argument comes from
    // whatever runs the registrations.
    engine::lua::AddRegistration("armory", &RegisterArmoryLua);
}
