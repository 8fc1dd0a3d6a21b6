/*
 * Reads fields out of Lua tables by turning each value into text and parsing that text, so numbers
 * and numeric strings take one path. ReadInt, ReadDecimal and ReadText fetch through Field, which
 * rejects a non-table or a nil, then convert through ScriptText and throw an error when nothing
 * comes back. The parsers report text they cannot accept as an empty optional and leave the error
 * to their caller.
 */
#include "armory/ScriptValues.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/lua/Error.h"

namespace FPS::Scripts::UI::Armory {

namespace lua = engine::lua;

namespace {

std::string Trim(const std::string& text) {
    size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = text.find_last_not_of(" \t\r\n");
    return text.substr(b, e - b + 1);
}

// The value as an error message shows it: text quoted, numbers as written, others by kind.
std::string Shown(const lua::Value& value) {
    if (value.type() == LUA_TSTRING) return "\"" + *ScriptText(value) + "\"";
    if (auto text = ScriptText(value)) return *text;
    return "a " + value.typeName();
}

lua::Value Field(const lua::Table& table, const std::string& key, const std::string& who) {
    if (!table.isTable()) throw lua::Error(who + ": needs a table holding \"" + key + "\"");
    lua::Value value = table.Get<lua::Value>(key);
    if (value.isNil()) throw lua::Error(who + ": the table has no \"" + key + "\"");
    return value;
}

}  // namespace

std::optional<std::string> ScriptText(const lua::Value& value) {
    lua_State* L = value.state();
    // A value with no Lua state behind it counts as having no text.
    if (!L) return std::nullopt;
    int type = value.type();
    if (type == LUA_TSTRING) return value.As<std::string>();
    if (type != LUA_TNUMBER) return std::nullopt;
    value.Push(L);
    // Lua's own text of a number: integers plainly, floats with "%.14g" and a ".0" when whole.
    size_t length = 0;
    // luaL_tolstring pushes the text as a second stack entry and leaves the number itself
    // unconverted. The pointer is good only while that entry is on the stack, so the text is
    // copied before both are popped.
    const char* text = luaL_tolstring(L, -1, &length);
    std::string out(text, length);
    lua_pop(L, 2);
    return out;
}

std::optional<int> ParseWholeNumber(const std::string& raw) {
    std::string text = Trim(raw);
    if (text.empty()) return std::nullopt;
    // std::from_chars does not accept a leading plus sign, so it is stepped over.
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    const char* end = text.data() + text.size();
    int whole = 0;
    auto [p, ec] = std::from_chars(begin, end, whole);
    // Requiring p == end turns away trailing text: "40.0" stops at the point and goes on to the
    // decimal parse.
    if (ec == std::errc() && p == end) return whole;
    // "40.0", "4e1": a decimal with nothing after the point.
    auto decimal = ParseDecimal(text);
    if (!decimal || *decimal != std::floor(*decimal)) return std::nullopt;
    // The cast is undefined for a value outside int, so "3000000000", which overflows the integer
    // parse and then parses as a decimal, is refused here.
    if (*decimal < std::numeric_limits<int>::min() || *decimal > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*decimal);
}

std::optional<double> ParseDecimal(const std::string& raw) {
    std::string text = Trim(raw);
    if (text.empty()) return std::nullopt;
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    const char* end = text.data() + text.size();
    double value = 0;
    auto [p, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    // from_chars reads "inf" and "nan" as numbers, hence the finite test; "1e400" already fails as
    // out of range.
    if (ec != std::errc() || p != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

int ReadInt(const lua::Table& table, const std::string& key, const std::string& who) {
    lua::Value value = Field(table, key, who);
    auto text = ScriptText(value);
    auto number = text ? ParseWholeNumber(*text) : std::nullopt;
    if (!number) throw lua::Error(who + ": \"" + key + "\" holds " + Shown(value) + ", which is not an integer");
    return *number;
}

double ReadDecimal(const lua::Table& table, const std::string& key, const std::string& who) {
    lua::Value value = Field(table, key, who);
    auto text = ScriptText(value);
    auto number = text ? ParseDecimal(*text) : std::nullopt;
    if (!number) throw lua::Error(who + ": \"" + key + "\" holds " + Shown(value) + ", which is not a number");
    return *number;
}

std::string ReadText(const lua::Table& table, const std::string& key, const std::string& who) {
    lua::Value value = Field(table, key, who);
    auto text = ScriptText(value);
    if (!text) throw lua::Error(who + ": \"" + key + "\" holds " + Shown(value) + ", which is not text");
    return *text;
}

void RequireTable(const lua::Table& table, const std::string& who, const char* what) {
    if (!table.isTable()) throw lua::Error(who + ": needs " + what);
}

}  // namespace FPS::Scripts::UI::Armory
