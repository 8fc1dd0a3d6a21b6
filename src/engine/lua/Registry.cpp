/*
 * Collects descriptors for what scripts may use and links them into a class hierarchy. Entry
 * creates or reopens a descriptor and indexes it by registration order, by name and, where there
 * is one, by C++ type; these indexes hold pointers into a deque, whose elements stay in place as
 * it grows. Finalize then resolves bases, works out depths and closes the list to additions. It
 * must run before FindObjectClass can fall back on the depth-sorted list.
 */
#include "engine/lua/Registry.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Object.h"
#include "engine/lua/Binder.h"

namespace engine::lua {

// A repeated name returns the existing member, so further overloads can collect under it; its
// first kind stays and k is then ignored.
MethodInfo& ClassInfo::Method(std::deque<MethodInfo>& list, const std::string& n, MemberKind k) {
    for (auto& m : list)
        if (m.name == n) return m;
    auto& m = list.emplace_back();
    m.name = n;
    m.kind = k;
    m.qualifiedName = name.empty() ? n : name + "." + n;
    return m;
}

Registry::Registry() = default;
Registry::~Registry() = default;

ClassInfo& Registry::Entry(const std::string& name, ClassKind kind, std::optional<std::type_index> type) {
    if (finalized_) throw std::logic_error("Lua registry: '" + name + "' added after the registry was applied");
    if (name.empty() && kind != ClassKind::Globals) throw std::logic_error("Lua registry: an entry needs a name");
    // Globals have an empty name, so they are indexed under a fixed key and repeated calls reach
    // the same entry.
    std::string key = kind == ClassKind::Globals ? std::string("<globals>") : name;
    if (auto it = byName_.find(key); it != byName_.end()) {
        ClassInfo* existing = it->second;
        // Reopening an entry needs the same kind and the same C++ type, otherwise two unrelated
        // things would share one descriptor.
        if (existing->kind != kind || existing->type != type)
            throw std::logic_error("Lua registry: '" + name + "' is registered twice as different things");
        return *existing;
    }
    if (type) {
        if (auto it = byType_.find(*type); it != byType_.end())
            throw std::logic_error("Lua registry: one C++ type registered as both '" + it->second->name +
                                   "' and '" + name + "'");
    }
    ClassInfo& info = classes_.emplace_back();
    info.name = kind == ClassKind::Globals ? std::string() : name;
    info.kind = kind;
    info.type = type;
    info.constructor.name = "New";
    info.constructor.qualifiedName = name;
    info.constructor.kind = MemberKind::Constructor;
    // Taken before the push_back, so order_[info.index] is this entry.
    info.index = order_.size();
    order_.push_back(&info);
    byName_[key] = &info;
    if (type) byType_[*type] = &info;
    return info;
}

StaticBuilder Registry::Static(const std::string& name) {
    return StaticBuilder(Entry(name, ClassKind::Static, std::nullopt));
}

GlobalBuilder Registry::Globals() { return GlobalBuilder(Entry("", ClassKind::Globals, std::nullopt)); }

void Registry::Finalize() {
    if (finalized_) return;
    for (ClassInfo* c : order_) {
        if (!c->baseType) continue;
        auto it = byType_.find(*c->baseType);
        if (it == byType_.end())
            throw std::logic_error("Lua registry: the base class of '" + c->name + "' is not registered");
        c->base = it->second;
    }
    // A throw in the loop below leaves finalized_ false and the list partly filled; clearing it
    // lets a second call start afresh.
    objectClassesDeepestFirst_.clear();
    for (ClassInfo* c : order_) {
        int depth = 0;
        // Depth counts the bases above a class: a root has 0, its child 1, a grandchild 2. The
        // limit of 64 is what ends the walk when bases form a cycle.
        for (const ClassInfo* b = c->base; b; b = b->base) {
            if (++depth > 64) throw std::logic_error("Lua registry: '" + c->name + "' derives from itself");
        }
        c->depth = depth;
        if (c->kind == ClassKind::Object) objectClassesDeepestFirst_.push_back(c);
    }
    // A field a base already offers stays the base's (its own binding, once in the API).
    for (ClassInfo* c : order_) {
        if (!c->base) continue;
        auto offeredAbove = [c](const PropertyInfo& p) {
            if (!p.declaredField) return false;
            for (const ClassInfo* b = c->base; b; b = b->base)
                for (const PropertyInfo& q : b->properties)
                    if (q.name == p.name) return true;
            return false;
        };
        std::erase_if(c->properties, offeredAbove);
    }
    // Deepest first makes the first match in FindObjectClass the most derived one; the stable sort
    // keeps registration order among equals.
    std::stable_sort(objectClassesDeepestFirst_.begin(), objectClassesDeepestFirst_.end(),
                     [](const ClassInfo* a, const ClassInfo* b) { return a->depth > b->depth; });
    finalized_ = true;
}

const ClassInfo* Registry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const ClassInfo* Registry::FindByName(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

std::string Registry::LuaName(std::type_index type, const std::string& fallback) const {
    const ClassInfo* c = Find(type);
    return c ? c->name : fallback;
}

const ClassInfo* Registry::FindObjectClass(Object* obj) const {
    if (!obj) return nullptr;
    // An exact type match avoids the scan. An object whose own class is unregistered falls through
    // to its deepest registered base.
    if (const ClassInfo* exact = Find(typeid(*obj)); exact && exact->kind == ClassKind::Object) return exact;
    for (const ClassInfo* c : objectClassesDeepestFirst_)
        if (c->fromObjectChecked && c->fromObjectChecked(obj)) return c;
    return nullptr;
}

}  // namespace engine::lua
