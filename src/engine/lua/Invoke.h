#pragma once
// Calling C++ callables with arguments from the Lua stack: signature traits, parameter
// conversion and result pushing. Used by the builders of Binder.h.
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/lua/ClassInfo.h"
#include "engine/lua/Stack.h"

namespace engine::lua::detail {

// ---- signature traits ------------------------------------------------------------------------
template <class R, class... A>
struct Sig {
    using Ret = R;
    using Params = std::tuple<A...>;
};

// Left undefined, so a type that matches none of the specialisations fails to compile. noexcept is
// part of a function's type since C++17, hence the separate forms for it.
template <class F, class = void>
struct Callable;
template <class R, class... A>
struct Callable<R (*)(A...)> : Sig<R, A...> {};
template <class R, class... A>
struct Callable<R (*)(A...) noexcept> : Sig<R, A...> {};
template <class C, class R, class... A>
struct Callable<R (C::*)(A...)> : Sig<R, A...> {
    using Class = C;
};
template <class C, class R, class... A>
struct Callable<R (C::*)(A...) const> : Sig<R, A...> {
    using Class = C;
};
template <class C, class R, class... A>
struct Callable<R (C::*)(A...) noexcept> : Sig<R, A...> {
    using Class = C;
};
template <class C, class R, class... A>
struct Callable<R (C::*)(A...) const noexcept> : Sig<R, A...> {
    using Class = C;
};

template <class M>
struct LambdaSig;
template <class C, class R, class... A>
struct LambdaSig<R (C::*)(A...)> : Sig<R, A...> {};
template <class C, class R, class... A>
struct LambdaSig<R (C::*)(A...) const> : Sig<R, A...> {};
template <class C, class R, class... A>
struct LambdaSig<R (C::*)(A...) noexcept> : Sig<R, A...> {};
template <class C, class R, class... A>
struct LambdaSig<R (C::*)(A...) const noexcept> : Sig<R, A...> {};
// Lambdas and function objects (one non-template call operator).
template <class F>
struct Callable<F, std::void_t<decltype(&F::operator())>> : LambdaSig<decltype(&F::operator())> {};

template <class F>
using CallableOf = Callable<std::decay_t<F>>;

// ---- parameters ------------------------------------------------------------------------------
template <class A>
struct Param {
    using D = std::remove_cvref_t<A>;
    // References to registered classes point into the userdata, which the stack keeps alive.
    static constexpr bool kByRef = std::is_reference_v<A> && kBoundClass<D>;
    using Holder = std::conditional_t<kByRef, D*, D>;
    static Holder Get(lua_State* L, int idx) {
        if constexpr (kByRef)
            return Stack<D*>::GetRequired(L, idx);
        else
            return Stack<D>::Get(L, idx);
    }
    static bool Is(lua_State* L, int idx) {
        // A reference cannot be null, so the value has to be a box as well as pass the pointer
        // check.
        if constexpr (kByRef)
            return ToBox(L, idx) && Stack<D*>::Is(L, idx);
        else
            return Stack<D>::Is(L, idx);
    }
    // The holder must outlive the call: a reference parameter binds to it or to the object it
    // points at. By-value parameters are moved out of it, so each holder can be unwrapped only
    // once.
    static decltype(auto) Unwrap(Holder& h) {
        if constexpr (kByRef)
            return static_cast<A>(*h);
        else if constexpr (std::is_lvalue_reference_v<A>)
            return static_cast<A>(h);
        else
            return std::move(h);
    }
};

template <class R>
int PushResult(lua_State* L, R&& r) {
    using D = std::remove_cvref_t<R>;
    // Invoker names R explicitly, so it is the callable's own result type: a T& to a bound class
    // goes to Stack as a pointer to that object, a plain T as a value.
    if constexpr (std::is_lvalue_reference_v<R> && kBoundClass<D>)
        return Stack<D*>::Push(L, &r);
    else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>)
        return Stack<const char*>::Push(L, r);
    else
        return Stack<D>::Push(L, std::forward<R>(r));
}

template <class... A>
struct LastIsArgs : std::false_type {};
template <class A>
struct LastIsArgs<A> : std::is_same<std::remove_cvref_t<A>, Args> {};
// Drops the head until one type is left, so Args counts only in last place.
template <class A, class B, class... Rest>
struct LastIsArgs<A, B, Rest...> : LastIsArgs<B, Rest...> {};

template <class R, class... A>
struct Invoker {
    static constexpr bool kVariadic = LastIsArgs<A...>::value;
    // Args itself is not counted: for (int, Args) this gives 2 - 1 = 1, and Overload::Takes then
    // accepts one argument or more.
    static constexpr int kArity = static_cast<int>(sizeof...(A)) - (kVariadic ? 1 : 0);

    // Calls g(params...) with the parameters read from `first` on; pushes the result.
    template <class G>
    static int Call(lua_State* L, int first, G&& g) {
        return CallImpl(L, first, g, std::index_sequence_for<A...>{});
    }
    template <class G, size_t... I>
    static int CallImpl(lua_State* L, int first, G& g, std::index_sequence<I...>) {
        // Braces fix the order of evaluation from left to right, so with several bad arguments the
        // first one is reported. The holders live until the result has been pushed, so a result
        // that refers to an argument is still valid then.
        std::tuple<typename Param<A>::Holder...> held{Param<A>::Get(L, first + static_cast<int>(I))...};
        (void)held;
        if constexpr (std::is_void_v<R>) {
            std::invoke(g, Param<A>::Unwrap(std::get<I>(held))...);
            return 0;
        } else {
            return PushResult<R>(L, std::invoke(g, Param<A>::Unwrap(std::get<I>(held))...));
        }
    }
    static bool Accepts(lua_State* L, int first) { return AcceptsImpl(L, first, std::index_sequence_for<A...>{}); }
    template <size_t... I>
    static bool AcceptsImpl(lua_State* L, int first, std::index_sequence<I...>) {
        (void)L;
        (void)first;
        return (Param<A>::Is(L, first + static_cast<int>(I)) && ...);
    }
    static Signature Describe(const std::vector<std::string>& names) {
        Signature s;
        s.params = {&LuaTypeName<A>...};
        if (kVariadic) s.params.pop_back();
        s.names = names;
        // Names missing at the end are made up by position and surplus ones are cut off: three
        // parameters named only {"x"} become x, a2, a3.
        for (size_t i = s.names.size(); i < s.params.size(); ++i) s.names.push_back("a" + std::to_string(i + 1));
        s.names.resize(s.params.size());
        s.variadic = kVariadic;
        if constexpr (!std::is_void_v<R>) s.result = &LuaTypeName<R>;
        return s;
    }
};

template <class R, class Tuple>
struct InvokerOfTuple;
template <class R, class... A>
struct InvokerOfTuple<R, std::tuple<A...>> {
    using type = Invoker<R, A...>;
};
// The invoker of a callable without self.
template <class F>
using InvokerOf = typename InvokerOfTuple<typename CallableOf<F>::Ret, typename CallableOf<F>::Params>::type;

template <class Tuple>
struct DropFirst;
template <class A, class... Rest>
struct DropFirst<std::tuple<A, Rest...>> {
    using type = std::tuple<Rest...>;
    using First = A;
};

// The instance a method is called on, at stack index 1.
template <class T>
T* SelfOf(lua_State* L, const ClassInfo* cls) {
    // The class is checked before the life token, so an object of the wrong class is reported as a
    // bad argument even if it is also destroyed. T must be the C++ type of cls, because the void
    // pointer from CastBox is cast straight to it.
    Box* box = ToBox(L, 1);
    void* p = box ? CastBox(box, cls) : nullptr;
    if (!p) ThrowExpected(L, 1, cls->name);
    if (!box->alive()) throw DestroyedError(cls->name);
    return static_cast<T*>(p);
}

// Formats the exception being handled as the Lua error of a call to `m` (as the general path
// does), leaves the message on the stack and returns -1; the caller raises it once no C++ object
// of the call is alive. Defined in Apply.cpp.
int PushCallError(lua_State* L, const MethodInfo* m);

// The self of a direct method: a userdata whose metatable is the declaring class's own (upvalue
// 3) holds exactly that class, so its pointer is taken as is; anything else (a derived class, a
// wrong value) goes through the general check.
template <class T>
T* DirectSelf(lua_State* L, const ClassInfo* cls) {
    if (lua_type(L, 1) == LUA_TUSERDATA && lua_getmetatable(L, 1)) {
        bool exact = lua_rawequal(L, -1, lua_upvalueindex(3));
        lua_pop(L, 1);
        if (exact) {
            auto* box = static_cast<Box*>(lua_touserdata(L, 1));
            if (!box->alive()) throw DestroyedError(cls->name);
            return static_cast<T*>(box->ptr);
        }
    }
    return SelfOf<T>(L, cls);
}

template <class Call>
struct DirectMethod {
    Call call;  // call(self, params...)
    const ClassInfo* cls;
};

// One C function per bound method signature: reads the parameters, calls the method.
template <class T, class Call, class Inv>
int DirectMethodThunk(lua_State* L) {
    int r;
    try {
        auto* d = static_cast<DirectMethod<Call>*>(lua_touserdata(L, lua_upvalueindex(2)));
        T* self = DirectSelf<T>(L, d->cls);
        r = Inv::Call(L, 2, [&](auto&&... a) -> decltype(auto) { return d->call(self, std::forward<decltype(a)>(a)...); });
    } catch (...) {
        r = PushCallError(L, static_cast<const MethodInfo*>(lua_touserdata(L, lua_upvalueindex(1))));
    }
    if (r < 0) return lua_error(L);
    return r;
}

template <class T, class Inv, class Call>
void SetDirect(Overload& o, Call call, const ClassInfo* cls) {
    o.direct = &DirectMethodThunk<T, Call, Inv>;
    o.callable = std::make_shared<DirectMethod<Call>>(DirectMethod<Call>{std::move(call), cls});
}

// Passes self to a callable whose first parameter is T&, const T&, T* or T.
template <class S, class T>
decltype(auto) AsSelf(T* self) {
    // A callable that takes T by value gets a const reference and makes its own copy; for a
    // reference to a base class the cast goes up from T.
    if constexpr (std::is_pointer_v<std::remove_cvref_t<S>>)
        return self;
    else
        return static_cast<std::conditional_t<std::is_reference_v<S>, S, const T&>>(*self);
}

// An overload of a callable without self.
template <class F>
Overload MakeFree(F fn, const std::vector<std::string>& names) {
    using Inv = InvokerOf<F>;
    Overload o;
    o.arity = Inv::kArity;
    o.variadic = Inv::kVariadic;
    o.accepts = &Inv::Accepts;
    o.signature = Inv::Describe(names);
    // The callable lives inside the lambda, which is mutable so that a function object can change
    // its own state when called.
    o.invoke = [fn = std::move(fn)](lua_State* L, int first) mutable { return Inv::Call(L, first, fn); };
    return o;
}

// An overload of a method of T: a member function of T (or of a base), or a callable whose first
// parameter is the instance.
template <class T, class F>
Overload MakeMethod(const ClassInfo* cls, F fn, const std::vector<std::string>& names) {
    using Traits = CallableOf<F>;
    Overload o;
    if constexpr (std::is_member_function_pointer_v<F>) {
        using Inv = typename InvokerOfTuple<typename Traits::Ret, typename Traits::Params>::type;
        o.arity = Inv::kArity;
        o.variadic = Inv::kVariadic;
        o.accepts = &Inv::Accepts;
        o.signature = Inv::Describe(names);
        o.invoke = [fn, cls](lua_State* L, int first) {
            T* self = SelfOf<T>(L, cls);
            return Inv::Call(L, first, [&](auto&&... a) -> decltype(auto) {
                return (self->*fn)(std::forward<decltype(a)>(a)...);
            });
        };
        SetDirect<T, Inv>(
            o, [fn](T* self, auto&&... a) -> decltype(auto) { return (self->*fn)(std::forward<decltype(a)>(a)...); },
            cls);
    } else {
        using Rest = typename DropFirst<typename Traits::Params>::type;
        using S = typename DropFirst<typename Traits::Params>::First;
        static_assert(std::is_base_of_v<std::remove_cvref_t<std::remove_pointer_t<std::remove_cvref_t<S>>>, T>,
                      "the first parameter of a method is the instance it is called on");
        using Inv = typename InvokerOfTuple<typename Traits::Ret, Rest>::type;
        o.arity = Inv::kArity;
        o.variadic = Inv::kVariadic;
        o.accepts = &Inv::Accepts;
        o.signature = Inv::Describe(names);
        SetDirect<T, Inv>(
            o, [fn](T* self, auto&&... a) mutable -> decltype(auto) { return fn(AsSelf<S>(self), std::forward<decltype(a)>(a)...); },
            cls);
        o.invoke = [fn = std::move(fn), cls](lua_State* L, int first) mutable {
            T* self = SelfOf<T>(L, cls);
            return Inv::Call(L, first, [&](auto&&... a) -> decltype(auto) {
                return fn(AsSelf<S>(self), std::forward<decltype(a)>(a)...);
            });
        };
    }
    return o;
}

}  // namespace engine::lua::detail
