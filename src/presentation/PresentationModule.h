#pragma once
// Start-up registration of the shooting presentation and scene rendering subsystem.
namespace engine::lua {
class Registry;
}

// Registers the city lighting (LightMapConfig) and the city reveal (CityLoader) for content and its script classes. Called once
// at player start-up; calling it again is harmless.
void RegisterPresentationModule();

// The subsystem's classes for the scripts (presentation_lua.cpp).
void RegisterPresentationLua(engine::lua::Registry& r);
