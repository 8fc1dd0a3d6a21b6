/*
 * Checks that a module is a table and has the wanted function before the core calls it.
 */
#include "launch/LuaModule.h"

namespace lua = engine::lua;

LuaModule::LuaModule(std::string name, lua::Value result) : name_(std::move(name)) {
    if (!result.isTable())
        throw lua::Error("the Lua module '" + name_ + "' did not return a table (it returned " + result.typeName() + ")");
    table_ = result.As<lua::Table>();
}

LuaModule LuaModule::FromBase(const lua::Table& base, const std::string& name) {
    // An error raised by require itself begins with "luauibase.require: ", while a result that is
    // not a table is reported under the view's own name.
    return LuaModule(name, Call<lua::Value>(base, "luauibase", "require", name));
}

lua::Function LuaModule::Required(const char* fn) const {
    lua::Value v = table_.Get<lua::Value>(fn);
    if (!v.isFunction())
        throw lua::Error("the Lua module '" + name_ + "' has no function '" + fn + "' (it is " + v.typeName() + ")");
    return v.As<lua::Function>();
}
