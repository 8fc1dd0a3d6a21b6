#pragma once
// The classes of the Lua values that C++ can hold: any value (lua::Value), tables (lua::Table)
// and functions (lua::Function). Each keeps a registry reference that is released when its last
// copy goes, and is harmless (reads as empty) once its state has closed. All use is on the main
// thread. Their template members need the conversions and live in Value.h, which includes the
// conversions (Stack.h), which include this file: the dependency runs one way.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "engine/lua/Error.h"
#include "engine/lua/StateLife.h"

namespace engine::lua {

class Value {
public:
    Value() = default;
    // Takes a reference to the value at `idx` of L's stack (nil gives an empty Value).
    static Value FromStack(lua_State* L, int idx);

    // False when empty, nil, or its state has closed.
    bool valid() const { return h_ && h_->life && h_->life->open; }
    explicit operator bool() const { return valid(); }
    // LUA_TNIL when empty or closed.
    int type() const;
    std::string typeName() const;
    bool isNil() const { return type() == LUA_TNIL; }
    bool isTable() const { return type() == LUA_TTABLE; }
    bool isFunction() const { return type() == LUA_TFUNCTION; }

    // Converts to T; throws ConversionError when it does not fit.
    template <class T>
    T As() const;
    template <class T>
    bool Is() const;

    // Pushes the value onto L (nil when empty); L must belong to the same Lua state.
    void Push(lua_State* L) const;
    // The main thread of the state the value lives in, or null when closed/empty.
    lua_State* state() const { return valid() ? h_->life->L : nullptr; }

    // Same underlying Lua value (raw equality).
    bool operator==(const Value& other) const;

protected:
    struct Holder {
        std::shared_ptr<StateLife> life;
        int ref = LUA_NOREF;
        ~Holder();
    };
    std::shared_ptr<Holder> h_;
};

class Function;

class Table : public Value {
public:
    Table() = default;
    // A new empty table in L's state.
    static Table New(lua_State* L);
    static Table FromStack(lua_State* L, int idx);  // throws ConversionError when not a table

    // t[key], honouring metatables; errors of __index come back as lua::Error.
    template <class T = Value, class K>
    T Get(const K& key) const;
    // t[key] converted to T, or empty when absent or not convertible.
    template <class T, class K>
    std::optional<T> TryGet(const K& key) const;
    // t[key] = value, honouring metatables.
    template <class K, class V>
    void Set(const K& key, const V& value) const;
    // The length operator #t.
    long long Length() const;
    // Every pair in the order Lua's own iteration (next/pairs) gives.
    void ForEach(const std::function<void(const Value& key, const Value& value)>& fn) const;
    std::vector<std::pair<Value, Value>> Pairs() const;
    std::vector<Value> Values() const;

private:
    friend class Value;
    // Pushes t[key] onto L (read in protected mode, so metamethods may run); the caller's stack
    // guard drops it.
    template <class K>
    void PushField(lua_State* L, const K& key) const;
};

// A table parameter the caller must give, for functions that fill the caller's table. A plain
// lua::Table parameter reads nil as an empty table, as an optional parameter would; this one
// reports nil, or any other value, as a bad argument at its position. Any value passes overload
// selection here, so the other parameters choose among overloads of the same arity and the error
// names this argument rather than another overload's parameter.
class RequiredTable : public Table {
public:
    RequiredTable() = default;
    explicit RequiredTable(Table t) : Table(std::move(t)) {}
};

class Function : public Value {
public:
    Function() = default;
    static Function FromStack(lua_State* L, int idx);  // throws ConversionError when not callable

    // Calls the function; a Lua error becomes a lua::Error with Lua's traceback.
    // R may be void, a single type, or std::tuple<...> for several results.
    template <class R = void, class... A>
    R Call(const A&... args) const;
    template <class... A>
    void operator()(const A&... args) const {
        Call<void>(args...);
    }

    // A typed delegate that calls this function: Bind<void(const Table&)>().
    template <class Sig>
    std::function<Sig> Bind() const;
};

// The arguments of a call from Lua, for functions that take any number of them; as the last
// parameter of a bound function it receives every remaining argument.
class Args {
public:
    Args(lua_State* L, int first) : L_(L), first_(first) {}
    int size() const;
    int type(int i) const;  // i from 0
    template <class T>
    T Get(int i) const;
    Value At(int i) const { return Value::FromStack(L_, first_ + i); }
    lua_State* state() const { return L_; }
    int firstIndex() const { return first_; }

private:
    lua_State* L_;
    int first_;
};

// Internal: calls the function at the top minus `nargs` in protected mode with a traceback
// handler; on error pops it and throws lua::Error.
void ProtectedCall(lua_State* L, int nargs, int nresults);
// The fast form for calls that push the traceback handler themselves, below the function:
// PushTracebackHandler(L); push the function and its arguments; CallWithHandler(...).
void PushTracebackHandler(lua_State* L);
void CallWithHandler(lua_State* L, int nargs, int nresults, int handlerIndex);
// Internal: the call budget of L's state (State::SetCallBudget).
void SetCallBudget(lua_State* L, double seconds);
// Internal: the main thread of the state L belongs to, checked against a reference's state.
void CheckSameState(lua_State* L, const std::shared_ptr<StateLife>& life);

}  // namespace engine::lua
