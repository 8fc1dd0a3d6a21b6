// The `json` extension library: json.encode(value [, pretty]) and json.decode(text).
// Tables that are sequences 1..n become arrays; other tables objects (keys as text, in Lua's
// iteration order). JSON null decodes to json.null, a unique value, so it survives in tables.
#include <limits>
#include <string>

#include <lua.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"

namespace engine::lua {

namespace {

using Json = nlohmann::ordered_json;
// The outermost value has depth 0, so a value at depth 128 still passes and one at depth 129 is
// refused, when encoding and when decoding.
constexpr int kMaxDepth = 128;
// Only the address of this object matters, not its content. Light userdata compare by pointer, so
// encoding and decoding must share this one object for json.null to be recognised.
const char kNullKey = 0;

bool IsNullSentinel(lua_State* L, int idx) {
    if (!lua_islightuserdata(L, idx)) return false;
    return lua_touserdata(L, idx) == &kNullKey;
}

// Fills `out` from the value at idx; returns an error text or empty.
std::string ToJson(lua_State* L, int idx, Json& out, int depth) {
    // No record of visited tables is kept, so this limit is also what ends the recursion for a
    // table that contains itself: it fails on reaching depth 129.
    if (depth > kMaxDepth) return "nesting too deep (or a table contains itself)";
    // The recursive calls pass -1, which would mean another value as soon as something is pushed
    // below, so the index is made absolute first.
    idx = lua_absindex(L, idx);
    switch (lua_type(L, idx)) {
        case LUA_TNIL:
            out = nullptr;
            return {};
        case LUA_TBOOLEAN:
            out = lua_toboolean(L, idx) != 0;
            return {};
        case LUA_TNUMBER:
            // Integers and floats stay apart, so 3 is written as 3 and 3.0 as 3.0. NaN and the
            // infinities have no JSON form, and dump writes them as null.
            if (lua_isinteger(L, idx))
                out = static_cast<long long>(lua_tointeger(L, idx));
            else
                out = lua_tonumber(L, idx);
            return {};
        case LUA_TSTRING: {
            size_t n = 0;
            const char* s = lua_tolstring(L, idx, &n);
            // The explicit length keeps zero bytes inside the string, where a plain C string would
            // end early.
            out = std::string(s, n);
            return {};
        }
        case LUA_TLIGHTUSERDATA:
            if (IsNullSentinel(L, idx)) {
                out = nullptr;
                return {};
            }
            return "cannot encode a light userdata";
        case LUA_TTABLE: {
            if (!lua_checkstack(L, 4)) return "Lua stack overflow";
            // Length, iteration and element reads are all raw here, so metamethods such as __len,
            // __index and __pairs have no effect on the output.
            lua_Unsigned len = lua_rawlen(L, idx);
            size_t count = 0;
            bool sequence = true;
            lua_pushnil(L);
            while (lua_next(L, idx)) {
                ++count;
                if (!lua_isinteger(L, -2) || lua_tointeger(L, -2) < 1 ||
                    static_cast<lua_Unsigned>(lua_tointeger(L, -2)) > len)
                    sequence = false;
                lua_pop(L, 1);
            }
            // {10, 20, 30} has len 3 and count 3 and becomes an array. {10, 20, x = 1} has len 2,
            // but the key "x" clears the flag, so it becomes an object. A gap, as in {1, 2, nil,
            // 4}, either leaves count below len or puts key 4 above it, which also gives an
            // object. An empty table fails len > 0 and is written as {}.
            if (sequence && count == len && len > 0) {
                out = Json::array();
                for (lua_Unsigned i = 1; i <= len; ++i) {
                    lua_rawgeti(L, idx, static_cast<lua_Integer>(i));
                    Json item;
                    std::string err = ToJson(L, -1, item, depth + 1);
                    // The element is popped before the error is looked at, so both outcomes leave
                    // the stack as it was.
                    lua_pop(L, 1);
                    if (!err.empty()) return err;
                    out.push_back(std::move(item));
                }
                return {};
            }
            out = Json::object();
            lua_pushnil(L);
            while (lua_next(L, idx)) {
                std::string key;
                if (lua_type(L, -2) == LUA_TSTRING) {
                    size_t n = 0;
                    const char* s = lua_tolstring(L, -2, &n);
                    key.assign(s, n);
                } else if (lua_type(L, -2) == LUA_TNUMBER) {
                    // lua_tostring turns a number into a string in place, and changing the key
                    // itself would confuse the next lua_next, so a copy is converted.
                    lua_pushvalue(L, -2);
                    key = lua_tostring(L, -1);
                    lua_pop(L, 1);
                } else {
                    lua_pop(L, 2);
                    return std::string("cannot encode a table key of type ") + luaL_typename(L, -1);
                }
                Json item;
                std::string err = ToJson(L, -1, item, depth + 1);
                if (!err.empty()) {
                    // Drops the value and the key, which a loop left early would otherwise leave
                    // on the stack.
                    lua_pop(L, 2);
                    return err;
                }
                // The keys 1 and "1" give the same text; the one visited later then replaces the
                // value of the earlier.
                out[key] = std::move(item);
                lua_pop(L, 1);
            }
            return {};
        }
        default:
            return std::string("cannot encode a ") + luaL_typename(L, idx);
    }
}

// Pushes j; false (leaving partial values) when nested too deep.
bool PushJson(lua_State* L, const Json& j, int depth) {
    // Each level needs its own stack room, for the table, a key and the child being built, since
    // the parents' tables stay on the stack during the recursion.
    if (depth > kMaxDepth || !lua_checkstack(L, 4)) return false;
    switch (j.type()) {
        case Json::value_t::null:
            // Storing nil would remove the entry from an object or leave a hole in an array, so
            // the sentinel is pushed instead.
            lua_pushlightuserdata(L, const_cast<char*>(&kNullKey));
            break;
        case Json::value_t::boolean:
            lua_pushboolean(L, j.get<bool>());
            break;
        case Json::value_t::number_integer:
            lua_pushinteger(L, static_cast<lua_Integer>(j.get<long long>()));
            break;
        case Json::value_t::number_unsigned: {
            // Beyond Lua's integers a number reads as a float, as Lua reads such a literal.
            unsigned long long v = j.get<unsigned long long>();
            // 9223372036854775807 is the largest value that stays an integer; 9223372036854775808
            // would turn negative in the cast and is pushed as a float.
            if (v <= static_cast<unsigned long long>(std::numeric_limits<lua_Integer>::max()))
                lua_pushinteger(L, static_cast<lua_Integer>(v));
            else
                lua_pushnumber(L, static_cast<double>(v));
            break;
        }
        case Json::value_t::number_float:
            lua_pushnumber(L, j.get<double>());
            break;
        case Json::value_t::string: {
            const auto& s = j.get_ref<const std::string&>();
            lua_pushlstring(L, s.data(), s.size());
            break;
        }
        case Json::value_t::array: {
            lua_createtable(L, static_cast<int>(j.size()), 0);
            lua_Integer i = 1;
            for (const auto& e : j) {
                // A successful call leaves exactly one value on top, with the table right below it
                // at -2. In the object case the key lies between them, hence -3 there.
                if (!PushJson(L, e, depth + 1)) return false;
                lua_rawseti(L, -2, i++);
            }
            break;
        }
        case Json::value_t::object: {
            lua_createtable(L, 0, static_cast<int>(j.size()));
            for (auto it = j.begin(); it != j.end(); ++it) {
                lua_pushlstring(L, it.key().data(), it.key().size());
                if (!PushJson(L, it.value(), depth + 1)) return false;
                lua_rawset(L, -3);
            }
            break;
        }
        default:
            lua_pushnil(L);
    }
    return true;
}

// A missing second argument counts as false and gives compact text; a true one indents by two
// spaces.
int Encode(lua_State* L) {
    bool pretty = lua_toboolean(L, 2);
    bool failed = false;
    {
        // lua_error may leave by longjmp, which skips destructors. The JSON value and the strings
        // therefore live in this inner block, the result or message is copied onto the Lua stack,
        // and the error is raised after the block has ended.
        Json j;
        std::string err = ToJson(L, 1, j, 0);
        if (err.empty()) {
            std::string text;
            try {
                // Lua strings may hold any bytes. With this handler invalid UTF-8 is written as
                // the replacement character instead of making dump throw.
                text = j.dump(pretty ? 2 : -1, ' ', false, Json::error_handler_t::replace);
            } catch (const std::exception& e) {
                err = e.what();
            }
            if (err.empty()) lua_pushlstring(L, text.data(), text.size());
        }
        if (!err.empty()) {
            lua_pushfstring(L, "json.encode: %s", err.c_str());
            failed = true;
        }
    }
    if (failed) return lua_error(L);
    return 1;
}

int Decode(lua_State* L) {
    size_t n = 0;
    // Raises its own Lua error for a wrong argument type, which is why it runs before any C++
    // object with a destructor exists.
    const char* s = luaL_checklstring(L, 1, &n);
    bool failed = false;
    {
        std::string why;
        auto j = TryParseJsonText<Json>(std::string_view(s, n), &why);
        if (!j) {
            lua_pushfstring(L, "json.decode: the text is not valid JSON (%s)", why.c_str());
            failed = true;
        } else {
            int top = lua_gettop(L);
            if (!PushJson(L, *j, 0)) {
                // Discards the partly built tables that a failed PushJson leaves behind, so the
                // message is the value on top.
                lua_settop(L, top);
                lua_pushstring(L, "json.decode: nesting too deep");
                failed = true;
            }
        }
    }
    if (failed) return lua_error(L);
    return 1;
}

}  // namespace

// The standard package library must already be open, since package.loaded is indexed here. The
// same table is stored there and as the global json, so both ways of reaching it give one object.
void OpenJsonLibrary(lua_State* L) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    lua_newtable(L);
    lua_pushcfunction(L, Encode);
    lua_setfield(L, -2, "encode");
    lua_pushcfunction(L, Decode);
    lua_setfield(L, -2, "decode");
    lua_pushlightuserdata(L, const_cast<char*>(&kNullKey));
    lua_setfield(L, -2, "null");
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, "json");  // require "json"
    lua_setglobal(L, "json");
    lua_pop(L, 2);
}

}  // namespace engine::lua
