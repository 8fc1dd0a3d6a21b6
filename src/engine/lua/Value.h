#pragma once
// Lua values that C++ can hold (Value, Table, Function, Args; declared in ValueTypes.h) with
// their template members, which convert through Stack.h. Include this file to use them.
#include <string_view>
#include <tuple>
#include <type_traits>

#include "engine/lua/Stack.h"
#include "engine/lua/Traits.h"
#include "engine/lua/ValueTypes.h"

namespace engine::lua {

namespace detail {

// Restores the stack height when it goes, whatever happened in between.
class StackRestore {
public:
    explicit StackRestore(lua_State* L) : L_(L), top_(lua_gettop(L)) {}
    ~StackRestore() { lua_settop(L_, top_); }
    // The top when the guard was made.
    int top() const { return top_; }
    StackRestore(const StackRestore&) = delete;
    StackRestore& operator=(const StackRestore&) = delete;

private:
    lua_State* L_;
    int top_;
};

int GetThunk(lua_State* L);       // (t, k) -> t[k]
int SetThunk(lua_State* L);       // (t, k, v) t[k] = v
int LenThunk(lua_State* L);       // (t) -> #t
int SnapshotThunk(lua_State* L);  // (t) -> {k1, v1, k2, v2, ...} in next() order

// Pushes any C++ argument: text of every kind as a Lua string, the rest through Stack.
template <class A>
int PushAny(lua_State* L, const A& a) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, Value> || std::is_same_v<D, Table> || std::is_same_v<D, RequiredTable> ||
                  std::is_same_v<D, Function>) {
        a.Push(L);
        return 1;
    } else if constexpr (std::is_convertible_v<const A&, std::string_view> && !std::is_same_v<D, std::nullptr_t>) {
        std::string_view s(a);
        lua_pushlstring(L, s.data(), s.size());
        return 1;
    } else {
        return Stack<D>::Push(L, a);
    }
}

// `describe()` names what was converted; it runs only when the conversion fails, so that a
// successful call builds no text.
template <class T, class Describe>
T ConvertAt(lua_State* L, int idx, Describe&& describe) {
    try {
        return Stack<std::remove_cvref_t<T>>::Get(L, idx);
    } catch (const ConversionError& e) {
        // A plain Error: the stack index of a temporary means nothing to the caller.
        throw Error(std::string(describe()) + ": " + e.message());
    }
}

template <class K>
std::string KeyText(const K& key) {
    if constexpr (std::is_convertible_v<const K&, std::string_view>)
        return "field '" + std::string(std::string_view(key)) + "'";
    else if constexpr (std::is_arithmetic_v<K>)
        return "index " + std::to_string(key);
    else
        return "field";
}

[[noreturn]] void ThrowClosedState(const char* what);
inline lua_State* CheckedState(const Value& v, const char* what) {
    lua_State* L = v.state();
    if (!L) ThrowClosedState(what);
    return L;
}

template <class Sig>
struct FunctionBinder;
template <class R, class... A>
struct FunctionBinder<R(A...)> {
    static std::function<R(A...)> Make(const Function& f) {
        return [f](A... args) -> R { return f.template Call<R>(args...); };
    }
};

}  // namespace detail

template <class T>
T Value::As() const {
    using D = std::remove_cvref_t<T>;
    lua_State* L = state();
    if (!L) {
        // An empty value converts as nil does.
        if constexpr (std::is_same_v<D, Value> || std::is_same_v<D, Table> || std::is_same_v<D, Function>)
            return D();
        else if constexpr (IsOptional<D>::value)
            return std::nullopt;
        else if constexpr (std::is_same_v<D, bool>)
            return false;
        else
            throw ConversionError("value", "nil");
    }
    detail::StackRestore guard(L);
    if (!lua_checkstack(L, 3)) throw Error("Lua stack overflow");
    Push(L);
    return Stack<D>::Get(L, -1);
}

template <class T>
bool Value::Is() const {
    lua_State* L = state();
    if (!L) return false;
    detail::StackRestore guard(L);
    if (!lua_checkstack(L, 3)) return false;
    Push(L);
    return Stack<std::remove_cvref_t<T>>::Is(L, -1);
}

template <class K>
void Table::PushField(lua_State* L, const K& key) const {
    if (!lua_checkstack(L, 4)) throw Error("Lua stack overflow");
    lua_pushcfunction(L, detail::GetThunk);
    Push(L);
    detail::PushAny(L, key);
    ProtectedCall(L, 2, 1);
}

template <class T, class K>
T Table::Get(const K& key) const {
    lua_State* L = detail::CheckedState(*this, "Table.Get");
    detail::StackRestore guard(L);
    PushField(L, key);
    return detail::ConvertAt<T>(L, -1, [&key] { return detail::KeyText(key); });
}

template <class T, class K>
std::optional<T> Table::TryGet(const K& key) const {
    lua_State* L = detail::CheckedState(*this, "Table.TryGet");
    detail::StackRestore guard(L);
    PushField(L, key);
    if (lua_isnil(L, -1) || !Stack<std::remove_cvref_t<T>>::Is(L, -1)) return std::nullopt;
    try {
        return Stack<std::remove_cvref_t<T>>::Get(L, -1);
    } catch (const Error&) {
        return std::nullopt;
    }
}

template <class K, class V>
void Table::Set(const K& key, const V& value) const {
    lua_State* L = detail::CheckedState(*this, "Table.Set");
    detail::StackRestore guard(L);
    if (!lua_checkstack(L, 5)) throw Error("Lua stack overflow");
    lua_pushcfunction(L, detail::SetThunk);
    Push(L);
    detail::PushAny(L, key);
    detail::PushAny(L, value);
    ProtectedCall(L, 3, 0);
}

template <class R, class... A>
R Function::Call(const A&... args) const {
    lua_State* L = detail::CheckedState(*this, "Function.Call");
    detail::StackRestore guard(L);
    if (!lua_checkstack(L, static_cast<int>(sizeof...(A)) + 4)) throw Error("Lua stack overflow");
    // The handler goes below the function, so nothing has to be moved around the call; the
    // guard drops it with the results.
    int handler = guard.top() + 1;
    PushTracebackHandler(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, h_->ref);  // L is this function's own state: no check needed
    int nargs = 0;
    ((nargs += detail::PushAny(L, args)), ...);
    if constexpr (std::is_void_v<R>) {
        CallWithHandler(L, nargs, 0, handler);
    } else if constexpr (IsTuple<R>::value) {
        CallWithHandler(L, nargs, static_cast<int>(std::tuple_size_v<R>), handler);
        return detail::ConvertAt<R>(L, handler + 1, [] { return "results of a Lua function"; });
    } else {
        CallWithHandler(L, nargs, 1, handler);
        return detail::ConvertAt<R>(L, -1, [] { return "result of a Lua function"; });
    }
}

template <class Sig>
std::function<Sig> Function::Bind() const {
    if (!valid() || type() != LUA_TFUNCTION) throw Error("cannot bind a delegate to " + typeName() + " (a function is required)");
    return detail::FunctionBinder<Sig>::Make(*this);
}

template <class T>
T Args::Get(int i) const {
    return Stack<std::remove_cvref_t<T>>::Get(L_, first_ + i);
}

}  // namespace engine::lua
