#include "launch/analytics/EventManagerUtil.h"

#include "sdk/Event/EventMgr.h"
#include "sdk/Event/LuaEventParams.h"
#include "util/ProcessWide.h"

EventManagerUtil EventManagerUtil::INSTANCE;

ZavSDK::Scripts::Event::EventParamMap EventManagerUtil::LuaTableToDic(const engine::lua::Table& t) {
    return ZavSDK::Scripts::Event::ParamsFromLua(t);
}

void EventManagerUtil::EventMgrLogEvent(const std::string& eventName, const engine::lua::Table& luaMsg) {
    ZavSDK::Scripts::Event::Mgr::EventMgr::INSTANCE.LogEvent(eventName, LuaTableToDic(luaMsg));
}

// Reset between engines in one process (util/ProcessWide.h): the instance holds no state, so a
// reset only starts a new lifetime for the scripts' handles.
namespace {
[[maybe_unused]] const bool kProcessWideReset =
    Framework::Utilities::ProcessWide::Register("EventManagerUtil", [] { EventManagerUtil::INSTANCE.lifeToken.Renew(); });
}  // namespace
