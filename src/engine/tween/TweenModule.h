#pragma once

namespace engine {

// Registers the components of the tween library (BezierSpline, FrameRateMonitor) with the
// component registry, so content files can use them. Safe to call more than once.
void RegisterTweenModule();

}  // namespace engine
