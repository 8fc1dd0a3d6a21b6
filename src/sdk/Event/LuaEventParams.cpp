/*
 * Turns Lua values into event parameters: ParamsFromLua walks a table's pairs, sending each key
 * through KeyTextFromLua and each value through ValueFromLua. A nested table goes through
 * TableJson and JsonFromLua, which call each other down the tree and share the set of tables still
 * open. A NoJson thrown anywhere below ends at ValueFromLua, so one bad item turns that whole
 * parameter into an UnserialisableValue while its siblings keep their values.
 */
#include "sdk/Event/LuaEventParams.h"

#include <set>

#include "sdk/Utils/CompositeFormat.h"

namespace ZavSDK::Scripts::Event {

namespace lua = engine::lua;
using OrderedJson = nlohmann::ordered_json;

namespace {

constexpr int kMaxDepth = 32;

// A value that cannot be JSON; the message names why.
struct NoJson {
    std::string kind;
};

// Tells 3 from 3.0 by Lua's own number subtype, which type() does not show. The push and pop leave
// the stack as it was.
bool IsInteger(const lua::Value& v) {
    lua_State* L = v.state();
    if (!L) return false;
    v.Push(L);
    bool integer = lua_isinteger(L, -1);
    lua_pop(L, 1);
    return integer;
}

const void* Identity(const lua::Value& v) {
    lua_State* L = v.state();
    v.Push(L);
    const void* p = lua_topointer(L, -1);
    lua_pop(L, 1);
    return p;
}

OrderedJson JsonFromLua(const lua::Value& v, std::set<const void*>& open, int depth);

OrderedJson TableJson(const lua::Table& t, std::set<const void*>& open, int depth) {
    if (depth > kMaxDepth) throw NoJson{"table nested deeper than " + std::to_string(kMaxDepth)};
    const void* id = Identity(t);
    // The set holds the tables on the path from the root, so meeting one of them again means a
    // cycle.
    if (!open.insert(id).second) throw NoJson{"table that contains itself"};
    auto pairs = t.Pairs();
    // A sequence 1..n becomes an array, anything else an object.
    bool sequence = !pairs.empty();
    // Keys in a table are unique, so n integer keys all within 1..n must be exactly 1..n. Keys 1
    // and 3 give n = 2, and 3 fails the test.
    for (size_t i = 0; sequence && i < pairs.size(); ++i)
        sequence = pairs[i].first.type() == LUA_TNUMBER && IsInteger(pairs[i].first) &&
                   pairs[i].first.As<long long>() >= 1 && pairs[i].first.As<long long>() <= static_cast<long long>(pairs.size());
    OrderedJson out;
    if (sequence) {
        out = OrderedJson::array();
        std::vector<OrderedJson> items(pairs.size());
        // Items are placed by key, since Lua promises no order of pairs.
        for (auto& [k, v] : pairs) items[static_cast<size_t>(k.As<long long>() - 1)] = JsonFromLua(v, open, depth + 1);
        for (auto& item : items) out.push_back(std::move(item));
    } else {
        // An empty table lands here too and becomes {}.
        out = OrderedJson::object();
        for (auto& [k, v] : pairs) out[KeyTextFromLua(k)] = JsonFromLua(v, open, depth + 1);
    }
    // Taken off the path again, so two sibling entries may share one table.
    open.erase(id);
    return out;
}

OrderedJson JsonFromLua(const lua::Value& v, std::set<const void*>& open, int depth) {
    switch (v.type()) {
        case LUA_TNIL: return nullptr;
        case LUA_TBOOLEAN: return v.As<bool>();
        case LUA_TNUMBER:
            if (IsInteger(v)) return v.As<long long>();
            return v.As<double>();
        case LUA_TSTRING: return v.As<std::string>();
        case LUA_TTABLE: return TableJson(v.As<lua::Table>(), open, depth);
        default: throw NoJson{v.typeName()};
    }
}

}  // namespace

std::string KeyTextFromLua(const lua::Value& key) {
    switch (key.type()) {
        case LUA_TSTRING: return key.As<std::string>();
        case LUA_TNUMBER: return IsInteger(key) ? std::to_string(key.As<long long>()) : Utils::ToText(key.As<double>());
        case LUA_TBOOLEAN: return Utils::ToText(key.As<bool>());
        default: return key.typeName();
    }
}

EventValue ValueFromLua(const lua::Value& v) {
    switch (v.type()) {
        case LUA_TNIL: return nullptr;
        case LUA_TBOOLEAN: return v.As<bool>();
        case LUA_TNUMBER:
            if (IsInteger(v)) return static_cast<int64_t>(v.As<long long>());
            return v.As<double>();
        case LUA_TSTRING: return v.As<std::string>();
        case LUA_TTABLE:
            try {
                std::set<const void*> open;
                // Depth starts at 1, so 32 levels pass and the 33rd throws.
                return TableJson(v.As<lua::Table>(), open, 1);
            } catch (const NoJson& e) {
                return UnserialisableValue{e.kind};
            }
        default: return UnserialisableValue{v.typeName()};
    }
}

EventParamMap ParamsFromLua(const lua::Table& table) {
    EventParamMap map;
    if (!table.valid()) return map;
    table.ForEach([&map](const lua::Value& k, const lua::Value& v) { map.Set(KeyTextFromLua(k), ValueFromLua(v)); });
    return map;
}

}  // namespace ZavSDK::Scripts::Event
