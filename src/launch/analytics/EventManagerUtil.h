#pragma once
// The scripts' way to send analytics: a Lua table becomes the event's parameter map.
#include <string>

#include "engine/core/LifeToken.h"
#include "engine/lua/Value.h"
#include "sdk/Event/EventParams.h"

class EventManagerUtil {
public:
    static EventManagerUtil INSTANCE;
    // Ends with a process-wide reset (util/ProcessWide.h): a script's handle to INSTANCE taken
    // before it then reads as destroyed.
    engine::LifeToken lifeToken;

    // One entry per pair of the table, in the table's iteration order: the key's text form and
    // the value as the binding layer hands it over. An absent table gives an empty map.
    ZavSDK::Scripts::Event::EventParamMap LuaTableToDic(const engine::lua::Table& t);
    // EventMgr.INSTANCE.LogEvent(eventName, LuaTableToDic(luaMsg)).
    void EventMgrLogEvent(const std::string& eventName, const engine::lua::Table& luaMsg);
};
