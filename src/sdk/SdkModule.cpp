#include "sdk/SdkModule.h"

#include "engine/core/ComponentRegistry.h"
#include "sdk/Common/NativeReceiver.h"

void RegisterSdkModule() {
    engine::ComponentRegistry::Instance().Register<ZavSDK::Scripts::Common::NativeReceiver>("NativeReceiver");
}
