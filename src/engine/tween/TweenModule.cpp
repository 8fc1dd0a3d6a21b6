#include "engine/tween/TweenModule.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/tween/BezierSpline.h"
#include "engine/tween/FrameRateMonitor.h"

namespace engine {

void RegisterTweenModule() {
    auto& registry = ComponentRegistry::Instance();
    registry.Register<BezierSpline>("BezierSpline");
    registry.Register<FrameRateMonitor>("FrameRateMonitor");
}

}  // namespace engine
