/*
 * Makes the UI controls, then the panel's component type, known to the engine by name.
 */
#include "sdk/Demo/SdkDemoModule.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UiModule.h"
#include "sdk/Demo/ZavSdkDemo.h"

void RegisterSdkDemoModule() {
    engine::RegisterUiModule();
    engine::ComponentRegistry::Instance().Register<ZavSDK::Demo::ZavSdkDemo>("ZavSdkDemo");
}
