#pragma once
// The list of classes, enums and functions offered to scripts. Subsystems fill a Registry through
// the builders of Binder.h; a State applies it (all at once, or entry by entry as the server does
// over several frames); the API description is written from it.
#include <deque>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/lua/ClassInfo.h"

namespace engine::lua {

template <class T>
class ClassBuilder;
class StaticBuilder;
class GlobalBuilder;

class Registry {
public:
    Registry();
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // An engine object class (T derives from engine::Object, null-on-destroy), or any other C++
    // class, shared by pointer. `Base` must be registered too (anywhere in the registry).
    template <class T, class Base = void>
    ClassBuilder<T> Class(const std::string& name);
    // A value type, copied into Lua (Vector3, Color).
    template <class T>
    ClassBuilder<T> Value(const std::string& name);
    // A global table of static members only (Time, Application).
    StaticBuilder Static(const std::string& name);
    // A global enum table: Space.World == 0.
    template <class E>
    void Enum(const std::string& name, std::initializer_list<std::pair<const char*, E>> values);
    // Global functions.
    GlobalBuilder Globals();

    // Resolves bases and checks names; later additions are refused. Called by the first State
    // that applies the registry.
    void Finalize();
    bool finalized() const { return finalized_; }

    // Entries in registration order; a state applies them in this order (bases first).
    const std::vector<ClassInfo*>& entries() const { return order_; }
    const ClassInfo* Find(std::type_index type) const;
    const ClassInfo* FindByName(const std::string& name) const;
    // The Lua name of a registered type, or `fallback`.
    std::string LuaName(std::type_index type, const std::string& fallback = "any") const;
    // The most derived registered engine-object class that `obj` is an instance of.
    const ClassInfo* FindObjectClass(Object* obj) const;

    // Internal: the descriptor for a new or continued entry.
    ClassInfo& Entry(const std::string& name, ClassKind kind, std::optional<std::type_index> type);

private:
    std::deque<ClassInfo> classes_;
    std::vector<ClassInfo*> order_;
    std::unordered_map<std::type_index, ClassInfo*> byType_;
    std::unordered_map<std::string, ClassInfo*> byName_;
    std::vector<ClassInfo*> objectClassesDeepestFirst_;
    bool finalized_ = false;
};

}  // namespace engine::lua
