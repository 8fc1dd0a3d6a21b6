#pragma once
// Component types known by name, so that content files and clones can make them.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/Component.h"
#include "engine/core/FieldCopy.h"
#include "engine/core/Fields.h"

namespace engine {

template <class T, class = void>
struct HasFields : std::false_type {};
// Chosen when Fields can be called with a FieldReader. The writer and the inspector aren't tested
// here, yet Register passes them to the same method, so Fields must accept all three or the type
// won't compile.
template <class T>
struct HasFields<T, std::void_t<decltype(std::declval<T&>().Fields(std::declval<FieldReader&>()))>> : std::true_type {};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::function<void(Component&, FieldReader&)> read;
    std::function<void(const Component&, FieldWriter&)> write;
    std::function<void(const Component&, FieldInspector&)> inspect;
    // Copies the declared fields onto a new component of the type (Instantiate), one pass at a
    // time; after the values pass the copy's fields are checked as read ones are (CheckFields).
    std::function<void(const Component& from, Component& to, FieldCopyPass, FieldCopyContext&)> copy;
};

// One per process: component types are part of the program, the same for every engine it makes,
// registered at start-up and only read afterwards. Registering a type again under its name does
// nothing, so a subsystem's registration may run any number of times (each test, each engine).
class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    // Offers T under `name`; a name taken by another type passes to T.
    template <class T>
    void Register(const std::string& name) {
        if (auto it = byName_.find(name); it != byName_.end() && it->second.type == typeid(T)) return;
        ComponentType t;
        t.name = name;
        t.type = typeid(T);
        t.make = [] { return std::make_unique<T>(); };
        if constexpr (HasFields<T>::value) {
            // A component may check its fields together once they are read:
            //   void CheckFields(ReadContext& ctx) { if (radius < 0) ctx.Fail("field 'radius': ..."); }
            t.read = [](Component& c, FieldReader& r) {
                static_cast<T&>(c).Fields(r);
                if constexpr (requires(T& x, ReadContext& ctx) { x.CheckFields(ctx); })
                    static_cast<T&>(c).CheckFields(r.context());
            };
            t.write = [](const Component& c, FieldWriter& w) { const_cast<T&>(static_cast<const T&>(c)).Fields(w); };
            t.inspect = [](const Component& c, FieldInspector& w) {
                const_cast<T&>(static_cast<const T&>(c)).Fields(w);
            };
            t.copy = [](const Component& from, Component& to, FieldCopyPass pass, FieldCopyContext& ctx) {
                CopyDeclaredFields(static_cast<const T&>(from), static_cast<T&>(to), pass, ctx);
                if constexpr (requires(T& x, ReadContext& rc) { x.CheckFields(rc); })
                    if (pass == FieldCopyPass::Values) static_cast<T&>(to).CheckFields(ctx.read);
            };
        } else {
            t.read = [](Component&, FieldReader&) {};
            t.write = [](const Component&, FieldWriter&) {};
            t.inspect = [](const Component&, FieldInspector&) {};
            t.copy = [](const Component&, Component&, FieldCopyPass, FieldCopyContext&) {};
        }
        byType_[std::type_index(typeid(T))] = name;
        byName_[name] = std::move(t);
    }
    const ComponentType* Find(const std::string& name) const;
    const ComponentType* Find(const Component& c) const;
    const std::string& NameOf(const Component& c) const;
    bool Contains(const std::string& name) const { return byName_.count(name) != 0; }
    // Every registered type by name.
    const std::map<std::string, ComponentType>& types() const { return byName_; }

private:
    ComponentRegistry();
    std::map<std::string, ComponentType> byName_;
    std::map<std::type_index, std::string> byType_;
};

// Field values of a component as JSON (empty object for unregistered types).
Json InspectComponent(const Component& c);

}  // namespace engine
