#include "launch/analytics/AnalyticsModule.h"

#include "assets/AssetService.h"
#include "engine/lua/Registrations.h"
#include "launch/analytics/EventManager.h"

void RegisterAnalyticsModule() {
    engine::lua::AddRegistration("analytics", &RegisterAnalyticsLua);
    // The update service reports its launch steps here; it sits below the analytics facade.
    Framework::AssetService::SetLaunchStepSink([](const std::string& name, const std::string& state) {
        EventManager::INSTANCE.LogLaunchOperate(name, state);
    });
}
