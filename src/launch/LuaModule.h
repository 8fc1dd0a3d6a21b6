#pragma once
// A script module's table with the name it was loaded under, so that every failure says which
// module and which function: a module that returns no table, lacks a function the core calls, or
// raises inside one.
#include <string>
#include <utility>

#include "engine/lua/Value.h"

class LuaModule {
public:
    LuaModule(std::string name, engine::lua::Value result);

    // base:require(name) of the view base module: the view module named `name`.
    static LuaModule FromBase(const engine::lua::Table& base, const std::string& name);

    const std::string& name() const { return name_; }
    const engine::lua::Table& table() const { return table_; }
    // The module's function `fn`, or a lua::Error naming the module and the function.
    engine::lua::Function Required(const char* fn) const;

    // t:fn(args...) with `t` the table of module `module`; a Lua error comes back as a lua::Error
    // whose message begins with "<module>.<fn>: ".
    template <class R = void, class... A>
    static R Call(const engine::lua::Table& t, const std::string& module, const char* fn, const A&... args) {
        engine::lua::Function f = LuaModule(module, t).Required(fn);
        try {
            return f.Call<R>(t, args...);
        } catch (const engine::lua::Error& e) {
            throw engine::lua::Error(module + "." + fn + ": " + e.message(), e.traceback());
        }
    }

private:
    std::string name_;
    engine::lua::Table table_;
};
