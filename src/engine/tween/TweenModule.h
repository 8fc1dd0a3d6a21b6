#pragma once

namespace engine {
namespace lua {
class Registry;
}

// Registers the components of the tween library (BezierSpline, FrameRateMonitor) with the
// component registry, and the library's classes for scripts with the Lua binding layer.
// Call once at start-up (again is harmless); the UI module comes with it, as tweens fade
// canvas groups.
void RegisterTweenModule();

// The library's classes for scripts (tween_lua.cpp); RegisterTweenModule adds it to the list.
void RegisterTweenLua(lua::Registry& r);

}  // namespace engine
