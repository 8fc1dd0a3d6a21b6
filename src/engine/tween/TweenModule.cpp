/*
 * Brings up the UI module first, then gives the component registry the two component types under
 * their names and passes the Lua layer the function that registers the script classes.
 */
#include "engine/tween/TweenModule.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/lua/Registrations.h"
#include "engine/tween/BezierSpline.h"
#include "engine/tween/FrameRateMonitor.h"
#include "engine/ui/UiModule.h"

namespace engine {

void RegisterTweenModule() {
    RegisterUiModule();
    auto& registry = ComponentRegistry::Instance();
    registry.Register<BezierSpline>("BezierSpline");
    registry.Register<FrameRateMonitor>("FrameRateMonitor");
    lua::AddRegistration("tween", &RegisterTweenLua);
}

}  // namespace engine
