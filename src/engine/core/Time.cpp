/*
 * Forwards the static clock calls to the engine that Engine::Current() returns at that moment, so
 * nothing is cached here. Getters read its fields, except real time, which it computes, and the
 * setters raise values that are too small before storing them.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

float Time::deltaTime() { return Engine::Current().deltaTime; }
// The engine keeps the clock as a double; narrowing to float loses fine steps as the value grows,
// which timeAsDouble() avoids.
float Time::time() { return static_cast<float>(Engine::Current().time); }
double Time::timeAsDouble() { return Engine::Current().time; }
float Time::unscaledDeltaTime() { return Engine::Current().unscaledDeltaTime; }
float Time::unscaledTime() { return static_cast<float>(Engine::Current().unscaledTime); }
float Time::timeScale() { return Engine::Current().timeScale; }
// Negative scales become 0, so -0.5 stops scaled time instead of reversing it.
void Time::set_timeScale(float scale) { Engine::Current().timeScale = std::max(0.0f, scale); }
int Time::frameCount() { return Engine::Current().frameCount; }
float Time::realtimeSinceStartup() { return static_cast<float>(Engine::Current().RealtimeSinceStartup()); }

float Time::fixedDeltaTime() { return Engine::Current().fixedDeltaTime; }
// Below a tenth of a millisecond the steps would swamp the frame; such values are raised to it.
void Time::set_fixedDeltaTime(float seconds) { Engine::Current().fixedDeltaTime = std::max(1e-4f, seconds); }
float Time::fixedTime() { return static_cast<float>(Engine::Current().fixedTime); }
float Time::maximumDeltaTime() { return Engine::Current().maximumDeltaTime; }
void Time::set_maximumDeltaTime(float seconds) { Engine::Current().maximumDeltaTime = std::max(1e-4f, seconds); }

}  // namespace engine
