/*
 * Maps C++ types to Lua stack operations at compile time, by picking one Stack specialisation per
 * type. Wrapper types such as optional, vector, map and tuple convert their contents through the
 * Stack of the inner type, so conversions nest. Registered classes instead find their ClassInfo at
 * run time, and reading one checks the userdata's Box against that descriptor before its pointer
 * is used. Handles and smart pointers build on the pointer specialisation and share its rules for
 * nil and destroyed objects. Get leaves the stack as it found it when it succeeds, while Push
 * leaves its results on top.
 */
#pragma once
// Conversions between C++ values and the Lua stack, one Stack<T> per kind of type:
//   Get(L, idx)  the value at idx as T; throws ConversionError when it does not fit
//   Is(L, idx)   whether it fits (used to choose among overloads of equal argument count)
//   Push(L, v)   pushes v, returns the number of values pushed
//   Name(reg)    the type in Lua terms, for the API description
// Registered classes (anything not handled here) go through the class descriptors: engine
// objects by pointer or Ref, other classes by pointer or by value, value types by value.
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <lua.hpp>

#include "engine/core/Object.h"
#include "engine/lua/Box.h"
#include "engine/lua/Error.h"
#include "engine/lua/Registry.h"
#include "engine/lua/StateData.h"
#include "engine/lua/Traits.h"
#include "engine/lua/ValueTypes.h"

namespace engine::lua {

// Only declared, so using a type without a specialisation fails to compile. Enable is the slot
// where the enable_if conditions below select whole families of types.
template <class T, class Enable = void>
struct Stack;

// Types with a conversion of their own; every other class type is a registered class.
template <class T>
inline constexpr bool kHandled =
    std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, std::string_view> || std::is_same_v<T, const char*> || std::is_same_v<T, Value> ||
    std::is_same_v<T, Table> || std::is_same_v<T, RequiredTable> || std::is_same_v<T, Function> || std::is_same_v<T, Args> ||
    std::is_same_v<T, std::nullptr_t> || IsOptional<T>::value || IsVector<T>::value || IsStringMap<T>::value ||
    IsStdFunction<T>::value || IsTuple<T>::value || IsRef<T>::value || IsSmartPtr<T>::value ||
    IsObjectHandle<T>::value || std::is_pointer_v<T>;

// Keeps the registered-class specialisations apart from the others. A new partial specialisation
// for a class template must also be listed in kHandled, or both would match and the choice would
// be ambiguous.
template <class T>
inline constexpr bool kBoundClass = std::is_class_v<T> && !kHandled<T>;

// The registered class of T in this state; throws when T was never registered.
template <class T>
const ClassInfo& ClassOf(lua_State* L) {
    // Looked up by typeid on each call, because the descriptor belongs to the state's registry and
    // not to the C++ type.
    const ClassInfo* c = FindClass(L, typeid(T));
    if (!c) throw Error(std::string("C++ type ") + typeid(T).name() + " is not registered with Lua");
    return *c;
}

// Being noreturn, it lets a Get that returns a value end in this call without a return statement.
[[noreturn]] void ThrowExpected(lua_State* L, int idx, const std::string& expected);
std::string NameOfType(const Registry& reg, std::type_index type);

// ---- primitives ------------------------------------------------------------------------------
template <>
struct Stack<bool> {
    // nil counts as false, as a missing flag would.
    static bool Get(lua_State* L, int idx) {
        // Lua truthiness is not applied: 0 or "yes" is an error here, not true.
        int t = lua_type(L, idx);
        if (t == LUA_TBOOLEAN) return lua_toboolean(L, idx) != 0;
        if (t == LUA_TNIL || t == LUA_TNONE) return false;
        ThrowExpected(L, idx, "boolean");
    }
    // Narrower than Get: nil reads as false there but does not match here, so it cannot select a
    // bool overload.
    static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TBOOLEAN; }
    static int Push(lua_State* L, bool v) {
        lua_pushboolean(L, v);
        return 1;
    }
    static std::string Name(const Registry&) { return "boolean"; }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static T Get(lua_State* L, int idx) {
        // Tested first because lua_tointegerx would also convert a numeric string such as "5".
        if (lua_type(L, idx) != LUA_TNUMBER) ThrowExpected(L, idx, "integer");
        int isInt = 0;
        lua_Integer v = lua_tointegerx(L, idx, &isInt);
        // A float with an exact integer value passes, so 3.0 gives 3, while 3.5 leaves isInt at 0
        // and ends here.
        if (!isInt) throw Error("number has no integer representation");
        if constexpr (sizeof(T) < sizeof(lua_Integer) || std::is_unsigned_v<T>) {
            // The upper bound is compared as unsigned so that a 64-bit unsigned maximum is not
            // turned negative. A negative v becomes huge in that cast, hence the v > 0 test. For
            // an 8-bit unsigned T, 300 fails the upper bound and -1 the lower one; for a 32-bit
            // int, -5 passes both.
            if (v < static_cast<lua_Integer>(std::numeric_limits<T>::min()) ||
                (static_cast<unsigned long long>(v) > static_cast<unsigned long long>(std::numeric_limits<T>::max()) &&
                 v > 0))
                throw Error("integer " + std::to_string(v) + " out of range");
        }
        return static_cast<T>(v);
    }
    // Looks at the type alone, so 2.5 matches too; whether the number has an integer form within
    // range is settled in Get.
    static bool Is(lua_State* L, int idx) { return lua_isinteger(L, idx) || lua_type(L, idx) == LUA_TNUMBER; }
    static int Push(lua_State* L, T v) {
        lua_pushinteger(L, static_cast<lua_Integer>(v));
        return 1;
    }
    static std::string Name(const Registry&) { return "integer"; }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static T Get(lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TNUMBER) ThrowExpected(L, idx, "number");
        // Lua integers are accepted as well, and a T narrower than lua_Number loses precision
        // here.
        return static_cast<T>(lua_tonumber(L, idx));
    }
    static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TNUMBER; }
    static int Push(lua_State* L, T v) {
        lua_pushnumber(L, static_cast<lua_Number>(v));
        return 1;
    }
    static std::string Name(const Registry&) { return "number"; }
};

template <class E>
struct Stack<E, std::enable_if_t<std::is_enum_v<E>>> {
    static E Get(lua_State* L, int idx) {
        // Follows the integer rules, so 1.0 is accepted and 1.5 refused. The value is not compared
        // with the named enumerators.
        return static_cast<E>(Stack<long long>::Get(L, idx));
    }
    static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TNUMBER; }
    static int Push(lua_State* L, E v) {
        lua_pushinteger(L, static_cast<lua_Integer>(v));
        return 1;
    }
    // An enum that was never registered can still be passed; it is described as a plain integer.
    static std::string Name(const Registry& reg) { return reg.LuaName(typeid(E), "integer"); }
};

template <>
struct Stack<std::string> {
    // Strings, and numbers in Lua's own text form (as Lua's string coercion gives them).
    static std::string Get(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TSTRING) {
            size_t n = 0;
            const char* s = lua_tolstring(L, idx, &n);
            return std::string(s, n);
        }
        if (t == LUA_TNUMBER) {
            lua_pushvalue(L, idx);  // convert a copy: never change the caller's value in place
            size_t n = 0;
            const char* s = lua_tolstring(L, -1, &n);
            // Copied before the pop, since the converted text belongs to a Lua string that may be
            // collected once it leaves the stack.
            std::string out(s, n);
            lua_pop(L, 1);
            return out;
        }
        ThrowExpected(L, idx, "string");
    }
    // Numbers do not match although Get converts them, so an argument of 5 does not count as a fit
    // for a string overload.
    static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING; }
    static int Push(lua_State* L, const std::string& v) {
        lua_pushlstring(L, v.data(), v.size());
        return 1;
    }
    static std::string Name(const Registry&) { return "string"; }
};

template <>
struct Stack<std::string_view> {
    // A view of the Lua string itself, valid while the value stays on the stack (a call's
    // arguments do).
    static std::string_view Get(lua_State* L, int idx) {
        // Numbers are refused, unlike for std::string: their text would live in a temporary Lua
        // string that nothing keeps alive for the view.
        if (lua_type(L, idx) != LUA_TSTRING) ThrowExpected(L, idx, "string");
        size_t n = 0;
        const char* s = lua_tolstring(L, idx, &n);
        return {s, n};
    }
    static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING; }
    static int Push(lua_State* L, std::string_view v) {
        lua_pushlstring(L, v.data(), v.size());
        return 1;
    }
    static std::string Name(const Registry&) { return "string"; }
};

template <>
struct Stack<const char*> {
    // There is no Get or Is, so this type can be returned to Lua but not read from it. The text
    // ends at the first zero byte, because no length is passed.
    static int Push(lua_State* L, const char* v) {
        if (v)
            lua_pushstring(L, v);
        else
            lua_pushnil(L);
        return 1;
    }
    static std::string Name(const Registry&) { return "string"; }
};

template <>
struct Stack<std::nullptr_t> {
    static int Push(lua_State* L, std::nullptr_t) {
        lua_pushnil(L);
        return 1;
    }
    static std::string Name(const Registry&) { return "nil"; }
};

// ---- Lua values --------------------------------------------------------------------------------
template <>
struct Stack<Value> {
    static Value Get(lua_State* L, int idx) { return Value::FromStack(L, idx); }
    static bool Is(lua_State*, int) { return true; }
    static int Push(lua_State* L, const Value& v) {
        v.Push(L);
        return 1;
    }
    static std::string Name(const Registry&) { return "any"; }
};

// nil gives an empty Table / Function, as a missing optional parameter would.
template <>
struct Stack<Table> {
    static Table Get(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TNIL || t == LUA_TNONE) return Table();
        return Table::FromStack(L, idx);
    }
    // Nil does not match, although Get turns it into an empty Table; the Function conversion
    // follows the same pattern.
    static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TTABLE; }
    static int Push(lua_State* L, const Table& v) {
        v.Push(L);
        return 1;
    }
    static std::string Name(const Registry&) { return "table"; }
};

template <>
struct Stack<RequiredTable> {
    // Nil gets no special treatment here: it goes to FromStack like any other value and never
    // becomes an empty table.
    static RequiredTable Get(lua_State* L, int idx) { return RequiredTable(Table::FromStack(L, idx)); }
    // Accepts anything, so this parameter never rules an overload out; a wrong argument comes to
    // light in Get.
    static bool Is(lua_State*, int) { return true; }
    static int Push(lua_State* L, const RequiredTable& v) {
        v.Push(L);
        return 1;
    }
    static std::string Name(const Registry&) { return "table"; }
};

template <>
struct Stack<Function> {
    static Function Get(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TNIL || t == LUA_TNONE) return Function();
        return Function::FromStack(L, idx);
    }
    static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TFUNCTION; }
    static int Push(lua_State* L, const Function& v) {
        v.Push(L);
        return 1;
    }
    static std::string Name(const Registry&) { return "function"; }
};

template <>
struct Stack<Args> {
    static Args Get(lua_State* L, int idx) { return Args(L, idx); }
    static bool Is(lua_State*, int) { return true; }
    static std::string Name(const Registry&) { return "any"; }
};

// ---- containers ------------------------------------------------------------------------------
template <class T>
struct Stack<std::optional<T>> {
    // A missing argument and an explicit nil are treated alike, so trailing optional parameters
    // can be left out of a call.
    static std::optional<T> Get(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TNIL || t == LUA_TNONE) return std::nullopt;
        return Stack<T>::Get(L, idx);
    }
    static bool Is(lua_State* L, int idx) { return lua_isnoneornil(L, idx) || Stack<T>::Is(L, idx); }
    static int Push(lua_State* L, const std::optional<T>& v) {
        if (!v) {
            lua_pushnil(L);
            return 1;
        }
        // Passes on the inner count, so an optional tuple may push several values, whereas an
        // empty optional pushes a single nil.
        return Stack<T>::Push(L, *v);
    }
    static std::string Name(const Registry& reg) { return Stack<T>::Name(reg) + "?"; }
};

// A Lua sequence t[1..#t] (raw access).
template <class T, class A>
struct Stack<std::vector<T, A>> {
    static std::vector<T, A> Get(lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TTABLE) ThrowExpected(L, idx, "table");
        // Each element is pushed on top of the table, which would shift the meaning of a relative
        // index such as -1.
        idx = lua_absindex(L, idx);
        std::vector<T, A> out;
        // The raw length ignores a __len metamethod. In a table with holes it may be any border,
        // so elements beyond that one are not read.
        lua_Unsigned n = lua_rawlen(L, idx);
        out.reserve(n);
        if (!lua_checkstack(L, 2)) throw Error("Lua stack overflow");
        for (lua_Unsigned i = 1; i <= n; ++i) {
            lua_rawgeti(L, idx, static_cast<lua_Integer>(i));
            try {
                out.push_back(Stack<T>::Get(L, -1));
            } catch (const ConversionError& e) {
                // Removes the element before throwing, so the stack is back at its earlier height.
                // The index in the message is Lua's own, counted from 1: a misfit in the second
                // place reads "element 2: ...".
                lua_pop(L, 1);
                throw Error("element " + std::to_string(i) + ": " + e.message());
            }
            lua_pop(L, 1);
        }
        return out;
    }
    // Elements are not inspected, so overloads that differ only in element type, or in taking a
    // list or a map, cannot be told apart here.
    static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TTABLE; }
    static int Push(lua_State* L, const std::vector<T, A>& v) {
        if (!lua_checkstack(L, 3)) throw Error("Lua stack overflow");
        lua_createtable(L, static_cast<int>(v.size()), 0);
        lua_Integer i = 1;
        for (const auto& e : v) {
            // Must push exactly one value, because the next line stores the top and expects the
            // table just below it. An element pushed as nil leaves a hole in the sequence.
            Stack<T>::Push(L, e);
            lua_rawseti(L, -2, i++);
        }
        return 1;
    }
    static std::string Name(const Registry& reg) { return Stack<T>::Name(reg) + "[]"; }
};

// A table with string keys; other keys are skipped.
template <class M>
struct Stack<M, std::enable_if_t<IsStringMap<M>::value>> {
    using V = typename M::mapped_type;
    static M Get(lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TTABLE) ThrowExpected(L, idx, "table");
        // The loop pushes keys and values above the table, so a relative index would stop pointing
        // at it.
        idx = lua_absindex(L, idx);
        M out;
        if (!lua_checkstack(L, 3)) throw Error("Lua stack overflow");
        // A nil key asks lua_next for the first entry.
        lua_pushnil(L);
        while (lua_next(L, idx)) {
            // The key's type is checked before lua_tolstring, which would turn a number key into a
            // string in place and confuse the following lua_next.
            if (lua_type(L, -2) == LUA_TSTRING) {
                size_t n = 0;
                const char* k = lua_tolstring(L, -2, &n);
                try {
                    out[std::string(k, n)] = Stack<V>::Get(L, -1);
                } catch (const ConversionError& e) {
                    // Drops value and key together, as the traversal ends here. k stays readable
                    // because the table still holds the key string.
                    lua_pop(L, 2);
                    throw Error("field '" + std::string(k, n) + "': " + e.message());
                }
            }
            // Only the value goes; the key must stay on top for lua_next to continue from it.
            lua_pop(L, 1);
        }
        return out;
    }
    static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TTABLE; }
    static int Push(lua_State* L, const M& m) {
        if (!lua_checkstack(L, 3)) throw Error("Lua stack overflow");
        lua_createtable(L, 0, static_cast<int>(m.size()));
        for (const auto& [k, v] : m) {
            lua_pushlstring(L, k.data(), k.size());
            Stack<V>::Push(L, v);
            // Takes key and value off the stack, leaving the table on top for the next pair. A
            // value pushed as nil leaves its key absent.
            lua_rawset(L, -3);
        }
        return 1;
    }
    static std::string Name(const Registry& reg) { return "table<string, " + Stack<V>::Name(reg) + ">"; }
};

// Several results.
template <class... T>
struct Stack<std::tuple<T...>> {
    static int Push(lua_State* L, const std::tuple<T...>& v) {
        if (!lua_checkstack(L, static_cast<int>(sizeof...(T)) + 1)) throw Error("Lua stack overflow");
        int n = 0;
        // The comma fold runs left to right, so the first tuple element ends up lowest and becomes
        // the first Lua result. Counts are summed because an element may itself push several
        // values.
        std::apply([&](const auto&... e) { ((n += Stack<std::remove_cvref_t<decltype(e)>>::Push(L, e)), ...); }, v);
        return n;
    }
    // Reads results from idx on.
    static std::tuple<T...> Get(lua_State* L, int idx) {
        // GetAt adds 0, 1, 2 and so on to this index, which must therefore count from the bottom.
        // With five values on the stack, -2 becomes 4 and a pair is read from 4 and 5.
        idx = lua_absindex(L, idx);
        return GetAt(L, idx, std::index_sequence_for<T...>{});
    }
    template <size_t... I>
    static std::tuple<T...> GetAt(lua_State* L, int idx, std::index_sequence<I...>) {
        // Braces rather than parentheses guarantee that the elements are read from left to right.
        return std::tuple<T...>{Stack<T>::Get(L, idx + static_cast<int>(I))...};
    }
    static std::string Name(const Registry& reg) {
        std::string s;
        ((s += (s.empty() ? "" : ", ") + Stack<T>::Name(reg)), ...);
        return s;
    }
};

// A Lua function as a typed C++ callable (nil gives an empty one); a C++ callable pushed to Lua
// becomes a Lua function. Get binds through Function::Bind (Value.h), Push makes the callable an
// overload (Binder.h); a file converting std::function includes those.
template <class R, class... A>
struct Stack<std::function<R(A...)>> {
    using F = std::function<R(A...)>;
    static F Get(lua_State* L, int idx) {
        Function f = Stack<Function>::Get(L, idx);
        // Returning an empty std::function lets the caller test for a missing callback; a bound
        // wrapper would test as set even with nothing behind it.
        if (!f.valid()) return F();
        return f.template Bind<R(A...)>();
    }
    static bool Is(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TFUNCTION; }
    static int Push(lua_State* L, const F& fn);  // defined in Binder.h (needs the invoker)
    static std::string Name(const Registry& reg) {
        // A C++ signature carries no parameter names, so they are numbered:
        // std::function<int(float, bool)> is described as "fun(a1: number, a2: boolean): integer".
        std::vector<std::string> params = {Stack<std::remove_cvref_t<A>>::Name(reg)...};
        std::string s = "fun(";
        for (size_t i = 0; i < params.size(); ++i)
            s += (i ? ", a" : "a") + std::to_string(i + 1) + ": " + params[i];
        s += ")";
        if constexpr (!std::is_void_v<R>) s += ": " + Stack<std::remove_cvref_t<R>>::Name(reg);
        return s;
    }
};

// ---- registered classes ------------------------------------------------------------------
// Pointers: nil and destroyed objects are null.
template <class T>
struct Stack<T*, std::enable_if_t<kBoundClass<std::remove_const_t<T>>>> {
    using U = std::remove_const_t<T>;
    static T* Get(lua_State* L, int idx) {
        int t = lua_type(L, idx);
        if (t == LUA_TNIL || t == LUA_TNONE) return nullptr;
        const ClassInfo& cls = ClassOf<U>(L);
        Box* box = ToBox(L, idx);
        void* p = box ? CastBox(box, &cls) : nullptr;
        // The class is checked before the object's life, so a value of the wrong class is an error
        // even if its object has been destroyed; only a fitting one reads as null.
        if (!p) ThrowExpected(L, idx, cls.name);
        if (!box->alive()) return nullptr;
        return static_cast<T*>(p);
    }
    // Like Get, but nil or a destroyed object is an error (for references and self).
    static T* GetRequired(lua_State* L, int idx) {
        const ClassInfo& cls = ClassOf<U>(L);
        Box* box = ToBox(L, idx);
        void* p = box ? CastBox(box, &cls) : nullptr;
        if (!p) ThrowExpected(L, idx, cls.name);
        // Kept apart from the type mismatch above, so the script learns that the class was right
        // but the object is gone.
        if (!box->alive()) throw DestroyedError(cls.name);
        return static_cast<T*>(p);
    }
    // Nil fits every pointer type, and a destroyed object still fits its class because alive() is
    // not consulted. An unregistered class gives false here, where Get would throw.
    static bool Is(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return true;
        const ClassInfo* cls = FindClass(L, typeid(U));
        Box* box = ToBox(L, idx);
        return cls && box && CastBox(box, cls);
    }
    static int Push(lua_State* L, T* p) {
        if (!p) {
            lua_pushnil(L);
            return 1;
        }
        // The push functions are handed a non-const pointer, so constness on the C++ side does not
        // carry over to the script.
        U* q = const_cast<U*>(p);
        if constexpr (std::is_base_of_v<Object, U>) {
            // Uses FindClass and not ClassOf, so an unregistered static type is no error at this
            // point; PushObject then receives a null descriptor.
            PushObject(L, q, FindClass(L, typeid(U)));
        } else {
            const ClassInfo& cls = ClassOf<U>(L);
            // The kind is known only at run time, so a class registered as a value takes the value
            // route even when it arrives as a pointer. The other two routes pass no owner, which
            // leaves the lifetime of p with the C++ side.
            if (cls.kind == ClassKind::Value)
                PushValue(L, q, &cls);
            else if constexpr (HasLifeToken<U>::value)
                PushPointer(L, q, &cls, {}, q->lifeToken.life());  // reads as destroyed once it ends
            else
                PushPointer(L, q, &cls);
        }
        return 1;
    }
    // The question mark marks the type as nilable, since a null pointer is pushed as nil.
    static std::string Name(const Registry& reg) { return NameOfType(reg, typeid(U)) + "?"; }
};

template <class T>
struct Stack<Ref<T>> {
    // Nil and destroyed objects arrive as an empty Ref, while a value of another class still
    // throws.
    static Ref<T> Get(lua_State* L, int idx) { return Ref<T>(Stack<T*>::Get(L, idx)); }
    static bool Is(lua_State* L, int idx) { return Stack<T*>::Is(L, idx); }
    static int Push(lua_State* L, const Ref<T>& r) { return Stack<T*>::Push(L, r.get()); }
    static std::string Name(const Registry& reg) { return Stack<T*>::Name(reg); }
};

// Other handles to engine objects (asset references) travel as the object they refer to.
template <class H>
struct Stack<H, std::enable_if_t<IsObjectHandle<H>::value>> {
    using T = std::remove_pointer_t<typename IsObjectHandle<H>::P>;
    static H Get(lua_State* L, int idx) { return H(Stack<T*>::Get(L, idx)); }
    static bool Is(lua_State* L, int idx) { return Stack<T*>::Is(L, idx); }
    static int Push(lua_State* L, const H& h) { return Stack<T*>::Push(L, h.get()); }
    static std::string Name(const Registry& reg) { return Stack<T*>::Name(reg); }
};

// Objects Lua takes a share in (non-engine classes).
template <class T>
struct Stack<std::shared_ptr<T>> {
    static std::shared_ptr<T> Get(lua_State* L, int idx) {
        T* p = Stack<T*>::Get(L, idx);
        if (!p) return nullptr;
        // Needs no null check: a non-null p means that the call above found a matching, living box
        // at this index.
        Box* box = ToBox(L, idx);
        // Shares the owner when Lua owns the object; a non-owning alias otherwise.
        return std::shared_ptr<T>(box->owner, p);
    }
    static bool Is(lua_State* L, int idx) { return Stack<T*>::Is(L, idx); }
    static int Push(lua_State* L, const std::shared_ptr<T>& p) {
        static_assert(!std::is_base_of_v<Object, T>, "engine objects are owned by their scene, not by Lua");
        if (!p) {
            lua_pushnil(L);
            return 1;
        }
        // The last argument gives the box its own share, so the object outlives the C++ side's
        // last shared_ptr for as long as Lua holds it. Const is removed from both pointers because
        // classes are looked up by their plain type.
        PushPointer(L, const_cast<std::remove_const_t<T>*>(p.get()), &ClassOf<std::remove_const_t<T>>(L),
                    std::const_pointer_cast<std::remove_const_t<T>>(p));
        return 1;
    }
    static std::string Name(const Registry& reg) { return Stack<T*>::Name(reg); }
};

template <class T, class D>
struct Stack<std::unique_ptr<T, D>> {
    // Lua takes ownership of an object a function returns.
    static int Push(lua_State* L, std::unique_ptr<T, D> p) {
        // The conversion keeps the custom deleter D, and an empty unique_ptr becomes an empty
        // shared_ptr, which is pushed as nil. Without a Get, ownership cannot be taken back from
        // Lua this way.
        return Stack<std::shared_ptr<T>>::Push(L, std::shared_ptr<T>(std::move(p)));
    }
    static std::string Name(const Registry& reg) { return Stack<T*>::Name(reg); }
};

// By value: value types are copied into their userdata; other classes are copied into an object
// that Lua owns.
template <class T>
struct Stack<T, std::enable_if_t<kBoundClass<T>>> {
    static T Get(lua_State* L, int idx) {
        // Both branches depend on T, so the assertion fires only if Get is actually used. A class
        // that cannot be copied may still be registered and passed by pointer.
        if constexpr (std::is_copy_constructible_v<T>) {
            const ClassInfo& cls = ClassOf<T>(L);
            Box* box = ToBox(L, idx);
            void* p = box ? CastBox(box, &cls) : nullptr;
            if (!p) ThrowExpected(L, idx, cls.name);
            if (!box->alive()) throw DestroyedError(cls.name);
            // The caller receives a copy, so changing it does not affect the script's object.
            // There is no null to return, so a destroyed object has to be an error.
            return *static_cast<T*>(p);
        } else {
            static_assert(std::is_copy_constructible_v<T>, "take this class by pointer or reference");
        }
    }
    // Unlike the pointer form, nil does not match, because it could not be turned into a T.
    static bool Is(lua_State* L, int idx) {
        const ClassInfo* cls = FindClass(L, typeid(T));
        Box* box = ToBox(L, idx);
        return cls && box && CastBox(box, cls);
    }
    static int Push(lua_State* L, const T& v) {
        const ClassInfo& cls = ClassOf<T>(L);
        // The kind is a run-time property but copyability a compile-time one. The nested if
        // constexpr keeps make_shared from being compiled for classes that cannot be copied.
        if (cls.kind == ClassKind::Value) {
            PushValue(L, &v, &cls);
        } else if constexpr (std::is_copy_constructible_v<T> && !std::is_base_of_v<Object, T>) {
            auto owned = std::make_shared<T>(v);
            // Passed twice on purpose: once as the address scripts work on, once as the share that
            // keeps the copy alive after this function returns.
            PushPointer(L, owned.get(), &cls, owned);
        } else {
            // Reached by engine objects and by classes without a copy constructor, unless they are
            // registered as values.
            throw Error(cls.name + " cannot be copied into Lua");
        }
        return 1;
    }
    static std::string Name(const Registry& reg) { return NameOfType(reg, typeid(T)); }
};

// The Lua name of T for the API description.
template <class T>
std::string LuaTypeName(const Registry& reg) {
    using D = std::remove_cvref_t<T>;
    // References and const are stripped first, so const std::string& is described as "string". A
    // registered class Foo gives "Foo" by value or by reference and "Foo?" by pointer, as only the
    // pointer can be nil.
    if constexpr (std::is_void_v<D>)
        return "nil";
    else if constexpr (std::is_reference_v<T> && kBoundClass<D>)
        return NameOfType(reg, typeid(D));
    else
        return Stack<D>::Name(reg);
}

}  // namespace engine::lua
