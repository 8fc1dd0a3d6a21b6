#pragma once
// What the binder knows about a registered class: its members as callables on the Lua stack,
// with their signatures for the API description. Descriptors are plain data, independent of any
// Lua state; a state turns them into metatables and class tables when it applies them.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

struct lua_State;

namespace engine {
class Object;
}

namespace engine::lua {

class Registry;

// Names a C++ type in Lua terms ("integer", "string", "Vector3", "GameObject?", "string[]").
using TypeNamer = std::string (*)(const Registry&);

struct Signature {
    std::vector<TypeNamer> params;
    std::vector<std::string> names;  // parameter names for the API description (may be short)
    TypeNamer result = nullptr;      // null: returns nothing
    bool variadic = false;           // takes any further arguments (lua::Args)
};

// One callable overload. `invoke` reads its arguments from stack index `first` on and pushes
// its results, returning how many. It may throw; the binder turns that into a Lua error.
struct Overload {
    int arity = 0;  // parameters after self
    bool variadic = false;
    std::function<int(lua_State*, int first)> invoke;
    // True when the values from `first` on fit the parameter types (picks among equal arities).
    bool (*accepts)(lua_State*, int first) = nullptr;
    Signature signature;
    // Methods: a C function that runs this overload with no type erasure when it is its method's
    // only one. Its upvalues are the MethodInfo, `callable` (what it calls) and the metatable of
    // the class that declares it, against which it checks self (Apply.cpp).
    int (*direct)(lua_State*) = nullptr;
    std::shared_ptr<void> callable;

    bool Takes(int count) const { return variadic ? count >= arity : count == arity; }
};

enum class MemberKind { Method, Static, Constructor, Meta, Global };

struct MethodInfo {
    std::string name;
    std::string qualifiedName;  // "GameObject.SetActive", used in error messages
    MemberKind kind = MemberKind::Method;
    std::vector<Overload> overloads;
    std::string doc;
    bool hasSelf() const { return kind == MemberKind::Method; }
};

// A property: `get` pushes the value (self, if any, at index 1); `set` reads the new value at
// index 3 (self at 1, the key at 2), as Lua's __index and __newindex hand them over.
struct PropertyInfo {
    std::string name;
    std::string qualifiedName;
    bool isStatic = false;
    std::function<int(lua_State*)> get;
    std::function<void(lua_State*)> set;  // empty: read-only
    TypeNamer type = nullptr;
    std::string doc;
    // Made from the class's field declaration (ClassBuilder::Fields), not by hand.
    bool declaredField = false;
};

struct EnumInfo {
    std::string name;  // a nested enum's name inside its class, or a global enum's full name
    std::vector<std::pair<std::string, long long>> values;
};

enum class ClassKind {
    Object,   // an engine object: held through its null-on-destroy reference
    Pointer,  // any other C++ class, by pointer (or owned by Lua when pushed by value)
    Value,    // a value type copied into its userdata (Vector3, Color)
    Static,   // only a global table of static members (Time, Application)
    Enum,     // a global enum table
    Globals,  // global functions
};

struct ClassInfo {
    std::string name;  // the Lua name; dots make nested tables ("FPS.Scripts.Npc.NpcSystem")
    ClassKind kind = ClassKind::Static;
    std::optional<std::type_index> type;
    std::optional<std::type_index> baseType;
    const ClassInfo* base = nullptr;  // resolved when the registry is finalised
    int depth = 0;                    // number of registered bases above it
    size_t index = 0;                 // position in the registry's order
    std::string doc;

    // Casts a pointer to this class's C++ type to one of its base class's type.
    void* (*toBase)(void*) = nullptr;
    // Engine objects: the object as this class, knowing its dynamic type is exactly this one.
    void* (*fromObjectExact)(Object*) = nullptr;
    // Engine objects: the object as this class, or null when it is not one.
    void* (*fromObjectChecked)(Object*) = nullptr;

    // Value types: storage in the userdata.
    size_t valueSize = 0;
    size_t valueAlign = 1;
    void (*copyValue)(void* dst, const void* src) = nullptr;  // placement copy
    void (*destroyValue)(void*) = nullptr;

    std::deque<MethodInfo> methods;
    std::deque<MethodInfo> statics;
    std::deque<MethodInfo> metas;  // "__add", "__eq", "__tostring", ...
    MethodInfo constructor;        // overloads; empty when the class cannot be made from Lua
    std::deque<PropertyInfo> properties;
    std::deque<PropertyInfo> staticProperties;
    std::deque<EnumInfo> enums;

    // True when `cls` is this class or derives from it.
    bool IsBaseOf(const ClassInfo* cls) const {
        for (; cls; cls = cls->base)
            if (cls == this) return true;
        return false;
    }
    MethodInfo& Method(std::deque<MethodInfo>& list, const std::string& n, MemberKind k);
};

}  // namespace engine::lua
