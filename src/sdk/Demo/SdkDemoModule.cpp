#include "sdk/Demo/SdkDemoModule.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UiControls.h"
#include "sdk/Demo/ZavSdkDemo.h"

void RegisterSdkDemoModule() {
    engine::RegisterUiControls();
    engine::ComponentRegistry::Instance().Register<ZavSDK::Demo::ZavSdkDemo>("ZavSdkDemo");
}
