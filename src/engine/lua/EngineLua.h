#pragma once
// The parts of the engine's registration (RegisterEngineLua in Registrations.h calls all three).
#include "engine/lua/Registry.h"

namespace engine::lua {

// Vector2, Vector3, Vector4, Quaternion, Color, ColorUtility, Rect, Ray, Bounds, Random.
void RegisterValueTypesLua(Registry& r);
// Object, GameObject, Component, Behaviour, Transform, RectTransform, Space.
void RegisterObjectsLua(Registry& r);
// Time, Application, Screen, SleepTimeout, PlayerPrefs, Log, Debug and their enums.
void RegisterEngineServicesLua(Registry& r);

}  // namespace engine::lua
