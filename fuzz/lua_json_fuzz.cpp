// The scripts' `json` module: decode any text, encode what it gave, decode that again.
// Oracle: text that decodes encodes without error, and the encoded text decodes to a value that
// encodes to the same document again (members in any order: Lua tables have none).
#include <lua.hpp>
#include <nlohmann/json.hpp>

#include <string>

#include "FuzzSupport.h"
#include "engine/lua/State.h"

namespace {

lua_State* Lua() {
    static engine::lua::State* state = [] {
        auto* s = new engine::lua::State("fuzz");
        s->OpenExtensions();
        return s;
    }();
    return state->L();
}

// json.encode(json.decode(text)) in protected mode: false when decode raised an error (the
// text is not JSON), else the encoded text or the encoder's error in `out`.
bool DecodeEncode(lua_State* L, const std::string& text, std::string& out, bool& encoded) {
    int top = lua_gettop(L);
    lua_getglobal(L, "json");
    lua_getfield(L, -1, "decode");
    lua_pushlstring(L, text.data(), text.size());
    if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
        lua_settop(L, top);
        return false;
    }
    lua_getfield(L, -2, "encode");
    lua_pushvalue(L, -2);
    encoded = lua_pcall(L, 1, 1, 0) == LUA_OK;
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    out.assign(s ? s : "", s ? n : 0);
    lua_settop(L, top);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    lua_State* L = Lua();
    std::string text(fuzz::Text(data, size));
    std::string first, second, third;
    bool encoded = false;
    if (!DecodeEncode(L, text, first, encoded)) return 0;  // not JSON
    FUZZ_CHECK(encoded, "json.encode refuses what json.decode gave: " + first);
    FUZZ_CHECK(DecodeEncode(L, first, second, encoded) && encoded, "json.decode refuses what json.encode wrote: " + first);
    FUZZ_CHECK(DecodeEncode(L, second, third, encoded) && encoded, "json.decode refuses what json.encode wrote: " + second);
    auto a = nlohmann::json::parse(second, nullptr, false), b = nlohmann::json::parse(third, nullptr, false);
    FUZZ_CHECK(!a.is_discarded() && a == b, "json.encode is not stable: " + second + " then " + third);
    lua_gc(L, LUA_GCCOLLECT);
    return 0;
}
