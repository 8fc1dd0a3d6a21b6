/*
 * Registers NativeReceiver as a component under that name and adds RegisterSdkLua to the Lua
 * registrations as "sdk".
 */
#include "sdk/SdkModule.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/lua/Registrations.h"
#include "sdk/Common/NativeReceiver.h"

void RegisterSdkModule() {
    engine::ComponentRegistry::Instance().Register<ZavSDK::Scripts::Common::NativeReceiver>("NativeReceiver");
    engine::lua::AddRegistration("sdk", &RegisterSdkLua);
}
