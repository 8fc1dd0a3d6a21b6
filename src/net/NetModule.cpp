/*
 * Registers the panel's widgets first, then the panel under the name "TobrinBreakpointRenewal",
 * and passes the script bindings on as a function pointer.
 */
#include "net/NetModule.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/lua/Registrations.h"
#include "engine/ui/UiModule.h"
#include "net/TobrinBreakpointRenewal.h"

void RegisterNetModule() {
    engine::RegisterUiModule();  // the download panel's widgets
    engine::ComponentRegistry::Instance().Register<Util::Web::TobrinBreakpointRenewal>("TobrinBreakpointRenewal");
    engine::lua::AddRegistration("net", &RegisterNetLua);
}
