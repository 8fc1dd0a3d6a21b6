/*
 * Sends events named by scripts through the SDK's EventMgr, with ParamsFromLua turning the Lua
 * table into the parameter map that is logged.
 */
#include "launch/analytics/EventManagerUtil.h"

#include "sdk/Event/EventMgr.h"
#include "sdk/Event/LuaEventParams.h"

EventManagerUtil EventManagerUtil::INSTANCE;

ZavSDK::Scripts::Event::EventParamMap EventManagerUtil::LuaTableToDic(const engine::lua::Table& t) {
    return ZavSDK::Scripts::Event::ParamsFromLua(t);
}

void EventManagerUtil::EventMgrLogEvent(const std::string& eventName, const engine::lua::Table& luaMsg) {
    ZavSDK::Scripts::Event::Mgr::EventMgr::INSTANCE.LogEvent(eventName, LuaTableToDic(luaMsg));
}
