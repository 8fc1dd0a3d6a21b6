#pragma once
// Start-up registration of the game's analytics facade.
namespace engine::lua {
class Registry;
}

// Adds RegisterAnalyticsLua to the Lua registrations and sends the update service's launch
// steps to EventManager.LogLaunchOperate. Called once at player start-up; calling it again
// does nothing new.
void RegisterAnalyticsModule();

// EventManagerUtil, EventManager and EventPlace for the scripts (analytics_lua.cpp).
void RegisterAnalyticsLua(engine::lua::Registry& r);
