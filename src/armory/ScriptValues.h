#pragma once
// Values the armory scripts hand over in Lua tables. The rows, cards and tiles read each value
// through its text, as the scripts may give a number or a numeric string: an integer field takes
// a whole number (40, "40", or the float 40.0 that Lua 5.4 writes as "40.0"), never 1.5; a decimal
// field takes any finite number. An absent key or a value that does not parse is an error to the
// calling script naming who read it, the key and the value.
#include <optional>
#include <string>

#include "engine/lua/Value.h"

namespace FPS::Scripts::UI::Armory {

// The value's text: a number as Lua writes it ("40", "40.0", "1.5"), a string as it is; nothing
// for nil and for values of other kinds.
std::optional<std::string> ScriptText(const engine::lua::Value& value);

// Parses text as a 32-bit integer (surrounding blanks allowed; a whole-number decimal such as
// "40.0" counts), or as a finite decimal; nothing when it does not parse.
std::optional<int> ParseWholeNumber(const std::string& text);
std::optional<double> ParseDecimal(const std::string& text);

// table[key] read as said above; `who` names the reader in the error ("WeaponProperty DAMAGE").
int ReadInt(const engine::lua::Table& table, const std::string& key, const std::string& who);
double ReadDecimal(const engine::lua::Table& table, const std::string& key, const std::string& who);
std::string ReadText(const engine::lua::Table& table, const std::string& key, const std::string& who);

// A table the scripts must give: an error naming `who` and `what` when it is not one.
void RequireTable(const engine::lua::Table& table, const std::string& who, const char* what);

}  // namespace FPS::Scripts::UI::Armory
