#pragma once
// Declarative registration of C++ classes for Lua: one line per member.
//
//   void RegisterNpcLua(engine::lua::Registry& r) {
//       r.Class<NpcBase, engine::Behaviour>("NpcBase")
//           .Method("PlayState", &NpcBase::PlayState)                  // obj:PlayState(s)
//           .Method("LoadRes", [](NpcBase& n, std::string a) {...})     // overloads by argument
//           .Method("LoadRes", [](NpcBase& n, std::string a, int b) {...})  //   count
//           .Property("Id", &NpcBase::Id)                              // data member: get and set
//           .Property("state", &NpcBase::state, &NpcBase::set_state)   // getter, setter
//           .Fields()                                                  // every field of Fields()
//           .Static("Count", &NpcBase::Count)                          // NpcBase.Count()
//           .StaticProperty("Instance", [] { return NpcBase::Instance; })
//           .Enum<NpcState>("NpcState", {{"BORN", NpcState::BORN}, {"IDLE", NpcState::IDLE}});
//   }
//
// Engine objects (classes derived from engine::Object) reach Lua as userdata holding their
// null-on-destroy reference; other classes by pointer (or owned by Lua when returned by value or
// smart pointer); value types (r.Value<T>) are copied. See docs/lua-binding.md.
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/lua/Invoke.h"
#include "engine/lua/Registry.h"
#include "engine/lua/Stack.h"
#include "engine/lua/Value.h"

namespace engine::lua {

// Parameter names for the API description: .Method("Find", &Find, Names{"name"}).
struct Names {
    std::vector<std::string> list;
    Names() = default;
    Names(std::initializer_list<const char*> n) : list(n.begin(), n.end()) {}
};

// Pushes a C++ callable as a Lua function (Lua owns a copy of it).
void PushOverload(lua_State* L, Overload overload, const std::string& name);

namespace detail {

template <class F>
constexpr bool kIsStaticPointer = std::is_pointer_v<std::decay_t<F>> &&
                                  !std::is_function_v<std::remove_pointer_t<std::decay_t<F>>>;

// A static property read from a callable R() or a pointer to a static variable.
template <class G>
std::function<int(lua_State*)> StaticGetter(G g) {
    if constexpr (kIsStaticPointer<G>)
        return [g](lua_State* L) { return PushResult<decltype(*g)>(L, *g); };
    else
        return [g = std::move(g)](lua_State* L) mutable { return PushResult<decltype(g())>(L, g()); };
}

template <class G>
TypeNamer StaticType() {
    if constexpr (kIsStaticPointer<G>)
        return &LuaTypeName<std::remove_pointer_t<std::decay_t<G>>>;
    else
        return &LuaTypeName<std::invoke_result_t<G&>>;
}

// A static setter from a callable void(V) or a pointer to a static variable.
template <class S>
std::function<void(lua_State*)> StaticSetter(S s) {
    if constexpr (kIsStaticPointer<S>) {
        using V = std::remove_cv_t<std::remove_pointer_t<std::decay_t<S>>>;
        return [s](lua_State* L) { *s = Param<V>::Get(L, 3); };
    } else {
        using V = std::tuple_element_t<0, typename CallableOf<S>::Params>;
        return [s = std::move(s)](lua_State* L) mutable {
            auto v = Param<V>::Get(L, 3);
            s(Param<V>::Unwrap(v));
        };
    }
}

void AddOverload(MethodInfo& m, Overload o);

// The names and Lua types of the fields a class declares.
struct FieldLister {
    struct Entry {
        std::string name;
        TypeNamer type;
    };
    std::vector<Entry> fields;
    template <class F>
    void operator()(const char* name, F&&) {
        fields.push_back({name, &LuaTypeName<typename FieldValueOf<F>::type>});
    }
};

// Runs `op` on the index-th declared field of an instance (a member or an accessor).
template <class Op>
struct FieldAt {
    int index;
    Op& op;
    int seen = 0;
    template <class F>
    void operator()(const char*, F&& field) {
        if (seen++ == index) op(field);
    }
};

template <class T>
int PushField(lua_State* L, T& self, int index) {
    int pushed = 0;
    auto op = [&](auto& field) {
        using F = std::remove_cvref_t<decltype(field)>;
        using V = typename FieldValueOf<F>::type;
        // A copy, never a pointer into the object: Lua may keep it longer than the object lives.
        if constexpr (IsFieldAccessor<F>::value)
            pushed = Stack<V>::Push(L, field.get());
        else
            pushed = Stack<V>::Push(L, static_cast<const V&>(field));
    };
    FieldAt<decltype(op)> visit{index, op};
    self.Fields(visit);
    return pushed;
}

template <class T>
void SetField(lua_State* L, T& self, int index) {
    auto op = [&](auto& field) {
        using F = std::remove_cvref_t<decltype(field)>;
        using V = typename FieldValueOf<F>::type;
        V value = Stack<V>::Get(L, 3);
        if constexpr (IsFieldAccessor<F>::value)
            field.set(std::move(value));
        else
            field = std::move(value);
    };
    FieldAt<decltype(op)> visit{index, op};
    self.Fields(visit);
}

}  // namespace detail

// Static members shared by class builders and static-class builders.
template <class Derived>
class MemberBuilder {
public:
    explicit MemberBuilder(ClassInfo& info) : info_(&info) {}

    // A static function: Class.Name(...). Several with one name are overloads by argument count.
    template <class F>
    Derived& Static(const std::string& name, F fn, const Names& names = {}) {
        detail::AddOverload(info_->Method(info_->statics, name, MemberKind::Static),
                            detail::MakeFree(std::move(fn), names.list));
        return self();
    }
    // A static property: a getter R() or a pointer to a static variable, and optionally a
    // setter void(V) (a static variable pointer alone is read and written).
    template <class G>
    Derived& StaticProperty(const std::string& name, G get) {
        PropertyInfo& p = NewStatic(name);
        p.get = detail::StaticGetter(get);
        p.type = detail::StaticType<G>();
        if constexpr (detail::kIsStaticPointer<G>) {
            if constexpr (!std::is_const_v<std::remove_pointer_t<std::decay_t<G>>>) p.set = detail::StaticSetter(get);
        }
        return self();
    }
    template <class G, class S>
    Derived& StaticProperty(const std::string& name, G get, S set) {
        PropertyInfo& p = NewStatic(name);
        p.get = detail::StaticGetter(std::move(get));
        p.set = detail::StaticSetter(std::move(set));
        p.type = detail::StaticType<G>();
        return self();
    }
    // A nested enum table: Class.Name.Member == value.
    template <class E>
    Derived& Enum(const std::string& name, std::initializer_list<std::pair<const char*, E>> values) {
        EnumInfo& e = info_->enums.emplace_back();
        e.name = name;
        for (auto& [n, v] : values) e.values.emplace_back(n, static_cast<long long>(v));
        return self();
    }
    // A line of description for the API file.
    Derived& Doc(const std::string& text) {
        info_->doc = text;
        return self();
    }

    ClassInfo& info() { return *info_; }

protected:
    Derived& self() { return static_cast<Derived&>(*this); }
    PropertyInfo& NewStatic(const std::string& name) {
        PropertyInfo& p = info_->staticProperties.emplace_back();
        p.name = name;
        p.qualifiedName = info_->name + "." + name;
        p.isStatic = true;
        return p;
    }
    ClassInfo* info_;
};

template <class T>
class ClassBuilder : public MemberBuilder<ClassBuilder<T>> {
    using Base = MemberBuilder<ClassBuilder<T>>;
    using Base::info_;

public:
    using Base::Base;

    // A method: a member function pointer, or a callable whose first parameter is the instance
    // (T&, const T&, T* or T). Several with one name are overloads by argument count.
    template <class F>
    ClassBuilder& Method(const std::string& name, F fn, const Names& names = {}) {
        detail::AddOverload(info_->Method(info_->methods, name, MemberKind::Method),
                            detail::MakeMethod<T>(info_, std::move(fn), names.list));
        return *this;
    }

    // A property. One argument: a data member (read and written) or a getter (read-only);
    // two: a getter and a setter. Getters are member functions R() const or callables R(const T&);
    // setters member functions void(V) or callables void(T&, V).
    template <class G>
    ClassBuilder& Property(const std::string& name, G get) {
        PropertyInfo& p = NewProperty(name);
        if constexpr (std::is_member_object_pointer_v<G>) {
            using V = std::remove_cvref_t<decltype(std::declval<T&>().*get)>;
            p.get = Getter(get);
            if constexpr (!std::is_const_v<std::remove_reference_t<decltype(std::declval<T&>().*get)>>) {
                const ClassInfo* cls = info_;
                p.set = [get, cls](lua_State* L) {
                    T* self = detail::SelfOf<T>(L, cls);
                    self->*get = detail::Param<V>::Get(L, 3);
                };
            }
            p.type = &LuaTypeName<V>;
        } else {
            p.get = Getter(get);
            p.type = &LuaTypeName<decltype(std::invoke(get, std::declval<T&>()))>;
        }
        return *this;
    }
    template <class G, class S>
    ClassBuilder& Property(const std::string& name, G get, S set) {
        Property(name, get);
        PropertyInfo& p = *FindProperty(name);
        const ClassInfo* cls = info_;
        using SetParams = typename detail::CallableOf<S>::Params;
        if constexpr (std::is_member_function_pointer_v<S>) {
            using V = std::tuple_element_t<0, SetParams>;
            p.set = [set, cls](lua_State* L) {
                T* self = detail::SelfOf<T>(L, cls);
                auto v = detail::Param<V>::Get(L, 3);
                (self->*set)(detail::Param<V>::Unwrap(v));
            };
        } else {
            using S0 = std::tuple_element_t<0, SetParams>;
            using V = std::tuple_element_t<1, SetParams>;
            p.set = [set = std::move(set), cls](lua_State* L) mutable {
                T* self = detail::SelfOf<T>(L, cls);
                auto v = detail::Param<V>::Get(L, 3);
                set(detail::AsSelf<S0>(self), detail::Param<V>::Unwrap(v));
            };
        }
        return *this;
    }
    // Every field T declares in its Fields() (engine/core/Fields.h), as a property read and
    // written as content and inspection see it: a member directly, an accessor field through
    // its getter and setter. A Property of the same name, before or after, takes the field's
    // place (an event handle, a setter with effects that loading content must not have); fields
    // a registered base already offers are left to the base. The declaration is read once from
    // a default-made instance: of T, or for an abstract T of `Concrete`, a class derived from it.
    template <class Concrete = T>
    ClassBuilder& Fields() {
        static_assert(std::is_base_of_v<T, Concrete>, "Concrete derives from the registered class");
        static_assert(std::is_default_constructible_v<Concrete> && !std::is_abstract_v<Concrete>,
                      "an abstract class names a concrete class to read its declaration from: .Fields<Derived>()");
        detail::FieldLister lister;
        {
            Concrete probe;  // the declaration lists the same fields for every instance
            static_cast<T&>(probe).Fields(lister);
        }
        const ClassInfo* cls = info_;
        for (size_t i = 0; i < lister.fields.size(); ++i) {
            const auto& f = lister.fields[i];
            if (FindProperty(f.name)) continue;
            PropertyInfo& p = NewProperty(f.name);
            p.declaredField = true;
            p.type = f.type;
            int index = static_cast<int>(i);
            p.get = [index, cls](lua_State* L) { return detail::PushField(L, *detail::SelfOf<T>(L, cls), index); };
            p.set = [index, cls](lua_State* L) { detail::SetField(L, *detail::SelfOf<T>(L, cls), index); };
        }
        return *this;
    }

    // A field of a value type (the same as a data-member property).
    template <class M>
    ClassBuilder& Field(const std::string& name, M member) {
        static_assert(std::is_member_object_pointer_v<M>);
        return Property(name, member);
    }

    // A way to make one from Lua: Class(...) and Class.New(...). With no factory, T's constructor
    // taking A...; a factory is any callable returning T, T*, or a smart pointer to T.
    template <class... A>
    ClassBuilder& Constructor(const Names& names = {}) {
        if constexpr (std::is_base_of_v<Object, T>) {
            static_assert(sizeof(T) == 0, "engine objects are made by a factory, e.g. GameObject::Create");
        } else if (info_->kind == ClassKind::Value) {
            detail::AddOverload(info_->constructor, detail::MakeFree([](A... a) { return T(a...); }, names.list));
        } else {
            detail::AddOverload(info_->constructor,
                                detail::MakeFree([](A... a) { return std::make_shared<T>(a...); }, names.list));
        }
        return *this;
    }
    template <class F>
    ClassBuilder& Constructor(F factory, const Names& names = {}) {
        detail::AddOverload(info_->constructor, detail::MakeFree(std::move(factory), names.list));
        return *this;
    }

    // A metamethod ("__add", "__eq", "__tostring", "__lt", ...): the callable takes the operands
    // as Lua gives them. Several with one name are chosen by argument types (Vector3 * number,
    // number * Vector3).
    template <class F>
    ClassBuilder& Meta(const std::string& name, F fn) {
        detail::AddOverload(info_->Method(info_->metas, name, MemberKind::Meta),
                            detail::MakeFree(std::move(fn), {}));
        return *this;
    }

private:
    PropertyInfo* FindProperty(const std::string& name) {
        for (PropertyInfo& p : info_->properties)
            if (p.name == name) return &p;
        return nullptr;
    }
    PropertyInfo& NewProperty(const std::string& name) {
        if (PropertyInfo* field = FindProperty(name); field && field->declaredField) {
            *field = PropertyInfo{};  // a hand-written property takes the declared field's place
            field->name = name;
            field->qualifiedName = info_->name + "." + name;
            return *field;
        }
        PropertyInfo& p = info_->properties.emplace_back();
        p.name = name;
        p.qualifiedName = info_->name + "." + name;
        return p;
    }
    template <class G>
    std::function<int(lua_State*)> Getter(G get) {
        const ClassInfo* cls = info_;
        return [get = std::move(get), cls](lua_State* L) mutable {
            T* self = detail::SelfOf<T>(L, cls);
            if constexpr (std::is_invocable_v<G&, T&>)
                return detail::PushResult<decltype(std::invoke(get, *self))>(L, std::invoke(get, *self));
            else
                return detail::PushResult<decltype(std::invoke(get, self))>(L, std::invoke(get, self));
        };
    }
};

class StaticBuilder : public MemberBuilder<StaticBuilder> {
public:
    using MemberBuilder::MemberBuilder;
};

class GlobalBuilder {
public:
    explicit GlobalBuilder(ClassInfo& info) : info_(&info) {}
    // A global function; several with one name are overloads by argument count.
    template <class F>
    GlobalBuilder& Function(const std::string& name, F fn, const Names& names = {}) {
        detail::AddOverload(info_->Method(info_->statics, name, MemberKind::Global),
                            detail::MakeFree(std::move(fn), names.list));
        return *this;
    }

private:
    ClassInfo* info_;
};

// ---- Registry templates ----------------------------------------------------------------------
template <class T, class Base>
ClassBuilder<T> Registry::Class(const std::string& name) {
    static_assert(std::is_class_v<T>);
    constexpr bool isObject = std::is_base_of_v<Object, T>;
    ClassInfo& info = Entry(name, isObject ? ClassKind::Object : ClassKind::Pointer, std::type_index(typeid(T)));
    if constexpr (!std::is_void_v<Base>) {
        static_assert(std::is_base_of_v<Base, T>, "Base must be a base class of T");
        info.baseType = std::type_index(typeid(Base));
        info.toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
    }
    if constexpr (isObject) {
        info.fromObjectExact = [](Object* o) -> void* { return static_cast<T*>(o); };
        info.fromObjectChecked = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
    }
    return ClassBuilder<T>(info);
}

template <class T>
ClassBuilder<T> Registry::Value(const std::string& name) {
    static_assert(std::is_copy_constructible_v<T> && !std::is_base_of_v<Object, T>);
    ClassInfo& info = Entry(name, ClassKind::Value, std::type_index(typeid(T)));
    info.valueSize = sizeof(T);
    info.valueAlign = alignof(T);
    info.copyValue = [](void* dst, const void* src) { new (dst) T(*static_cast<const T*>(src)); };
    info.destroyValue = [](void* p) { static_cast<T*>(p)->~T(); };
    return ClassBuilder<T>(info);
}

template <class E>
void Registry::Enum(const std::string& name, std::initializer_list<std::pair<const char*, E>> values) {
    static_assert(std::is_enum_v<E>);
    ClassInfo& info = Entry(name, ClassKind::Enum, std::type_index(typeid(E)));
    info.enums.clear();
    EnumInfo& e = info.enums.emplace_back();
    e.name = name;
    for (auto& [n, v] : values) e.values.emplace_back(n, static_cast<long long>(v));
}

template <class R, class... A>
int Stack<std::function<R(A...)>>::Push(lua_State* L, const F& fn) {
    if (!fn) {
        lua_pushnil(L);
        return 1;
    }
    PushOverload(L, detail::MakeFree(fn, {}), "function");
    return 1;
}

}  // namespace engine::lua
