#include "app/Modules.h"

#include "app/LoopProbe.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/tween/TweenModule.h"
#include "sdk/Demo/SdkDemoModule.h"
#include "util/UtilModule.h"

namespace app {

void RegisterModules() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::ComponentRegistry::Instance().Register<LoopProbe>("LoopProbe");
    // One line per subsystem below.
    RegisterUtilModule();
    engine::RegisterTweenModule();
    RegisterSdkDemoModule();
}

}  // namespace app
