#pragma once
// One Lua state: the standard libraries, the engine log as `print`, modules by slash-separated
// name from a module source, and the classes of a Registry. Separate states share nothing.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <lua.hpp>

#include "engine/lua/Registry.h"
#include "engine/lua/StateData.h"
#include "engine/lua/Value.h"

namespace engine::lua {

class State {
public:
    explicit State(std::string name = "main");
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    lua_State* L() const { return L_; }
    const std::string& name() const { return data_->name; }

    // Uses `registry` for this state (once); nothing is applied yet.
    void Use(std::shared_ptr<const Registry> registry);
    // Applies up to `count` further entries of the registry in order; returns how many remain.
    size_t ApplyNext(size_t count);
    // Uses `registry` and applies all of it.
    void Register(std::shared_ptr<const Registry> registry);
    const Registry* registry() const { return data_->registry.get(); }
    size_t entriesApplied() const { return data_->nextEntry; }

    // The extension libraries: `json` (encode/decode).
    void OpenExtensions();

    // Where `require` and DoModule find modules (default: nothing is found).
    void SetModuleSource(ModuleSource source);
    // Runs a module afresh and returns its first result (nil when it returns nothing). A module
    // that is missing or does not compile is a lua::Error naming it.
    Value DoModule(const std::string& name);
    // require(name): loads a module once, as Lua's require does.
    Value Require(const std::string& name);
    // Runs a chunk of code and returns its first result.
    Value DoString(std::string_view code, const std::string& chunkName = "=(string)");

    Table Globals() const;
    template <class T = Value>
    T Global(const std::string& name) const {
        return Globals().Get<T>(name);
    }
    template <class V>
    void SetGlobal(const std::string& name, const V& value) {
        Globals().Set(name, value);
    }
    Table NewTable() { return Table::New(L_); }
    // Wraps a C++ value as a Lua value of this state.
    template <class V>
    Value Make(const V& v) {
        detail::StackRestore guard(L_);
        detail::PushAny(L_, v);
        return Value::FromStack(L_, -1);
    }
    // Limits how long one call from C++ into Lua may run (`seconds` of wall-clock time; 0 or less
    // removes the limit). A script still running when it is used up is stopped with a Lua error
    // at its current position, which the calling C++ code receives as a lua::Error; while the
    // call is over its budget every further Lua instruction raises again, so a script cannot
    // catch the error and run on. The clock is only read every few thousand instructions, through
    // an instruction-count hook.
    void SetCallBudget(double seconds);
    double callBudget() const { return data_->callBudget; }

    // A full garbage collection (tests, and to release objects between levels).
    void Collect();

private:
    lua_State* L_ = nullptr;
    std::unique_ptr<StateData> data_;
};

// Finds modules among the built-in text resources of a content folder:
// "Lua/start" -> <contentRoot>/resources/Lua/start.lua. Names that would leave the folder
// ("..", absolute paths, backslashes) find nothing.
ModuleSource ContentModuleSource(std::filesystem::path contentRoot);
// Whether a module name is a plain relative slash-separated path.
bool IsSafeModuleName(const std::string& name);

}  // namespace engine::lua
