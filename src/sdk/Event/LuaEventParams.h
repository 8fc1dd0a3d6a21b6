#pragma once
// Event parameters from Lua values, as scripts hand them to EventMgr and EventManagerUtil: one
// entry per pair of a table, in Lua's iteration order, the key in its text form and the value
// as the binding layer hands it over (integers as 64-bit integers, other numbers as doubles,
// nested tables as JSON). Values with no JSON form (functions, userdata, threads) are kept as
// UnserialisableValue, so the map fails to serialise and the failure rules apply.
#include <string>

#include "engine/lua/Value.h"
#include "sdk/Event/EventParams.h"

namespace ZavSDK::Scripts::Event {

EventParamMap ParamsFromLua(const engine::lua::Table& table);
EventValue ValueFromLua(const engine::lua::Value& value);
// The text form of a table key: strings as they are, numbers as written, True/False.
std::string KeyTextFromLua(const engine::lua::Value& key);

}  // namespace ZavSDK::Scripts::Event
