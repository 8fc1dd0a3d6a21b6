/*
 * Looks up component types by name or by a live component, and dumps a component's fields as JSON.
 * A lookup by component goes from its C++ type to the registered name and from there to the entry.
 * The engine's own transforms are registered when the single instance is first used.
 */
#include "engine/core/ComponentRegistry.h"

#include "engine/core/RectTransform.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

ComponentRegistry::ComponentRegistry() {
    Register<Transform>("Transform");
    Register<RectTransform>("RectTransform");
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
}

const ComponentType* ComponentRegistry::Find(const Component& c) const {
    // typeid gives the exact dynamic type, so an unregistered subclass of a registered type is not
    // found.
    auto it = byType_.find(std::type_index(typeid(c)));
    return it == byType_.end() ? nullptr : Find(it->second);
}

const std::string& ComponentRegistry::NameOf(const Component& c) const {
    static const std::string unknown;
    auto it = byType_.find(std::type_index(typeid(c)));
    return it == byType_.end() ? unknown : it->second;
}

Json InspectComponent(const Component& c) {
    const ComponentType* t = ComponentRegistry::Instance().Find(c);
    if (!t) return Json::object();
    FieldInspector inspector;
    t->inspect(c, inspector);
    return inspector.out;
}

}  // namespace engine
