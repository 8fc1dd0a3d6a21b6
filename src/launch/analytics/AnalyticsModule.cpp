#include "launch/analytics/AnalyticsModule.h"

#include "engine/lua/Registrations.h"

void RegisterAnalyticsModule() { engine::lua::AddRegistration("analytics", &RegisterAnalyticsLua); }
