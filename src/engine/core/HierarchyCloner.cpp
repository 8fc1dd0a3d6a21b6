/*
 * Copies a live object tree in two passes that share one map from original to copy. The first
 * walks down from the root, makes the objects and components and copies plain values; the second
 * goes over the recorded components and fills in their references through the map. The passes
 * can't be merged, since a reference may point at a part that is copied later. An exception in
 * either pass takes the unfinished copy down.
 */
#include "engine/core/HierarchyCloner.h"

#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentError.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject* HierarchyCloner::Clone(const GameObject& original, GameObject* parent, Scene* scene) {
    HierarchyCloner cloner;
    return cloner.Run(original, parent, scene);
}

GameObject* HierarchyCloner::Run(const GameObject& original, GameObject* parent, Scene* scene) {
    original_ = &original;
    try {
        CloneObject(original, parent, scene);
        map_.Seal();
        for (const Copied& c : copied_) CopyReferences(c);
        ctx_.ResolvePending();
    } catch (...) {
        // root_ is still null when making the first object threw. Otherwise the teardown runs
        // before the detach, and what DetachFromOwner returns is held until the end of this block.
        if (root_) {
            root_->DestroyNow();
            auto owned = root_->DetachFromOwner();
        }
        throw;
    }
    return root_;
}

void HierarchyCloner::CloneObject(const GameObject& from, GameObject* parent, Scene* scene) {
    const Transform* ft = from.transform();
    const auto* frect = dynamic_cast<const RectTransform*>(ft);
    GameObject* obj = GameObject::MakeDeferred(from.name(), frect != nullptr, parent, scene);
    // Only the outermost call sets this, and it must do so before the child loop, which compares
    // against root_.
    if (!root_) root_ = obj;
    map_.Add(&from, obj);
    map_.Add(ft, obj->transform());

    obj->activeSelf_ = from.activeSelf_;
    obj->layer = from.layer;
    obj->tag = from.tag;
    Transform* t = obj->transform();
    t->set_localPosition(ft->localPosition());
    t->set_localRotation(ft->localRotation().normalized());  // as a written rotation reads back
    t->set_localScale(ft->localScale());
    if (frect) {
        auto* rt = static_cast<RectTransform*>(t);
        rt->anchorMin = frect->anchorMin;
        rt->anchorMax = frect->anchorMax;
        rt->pivot = frect->pivot;
        rt->sizeDelta = frect->sizeDelta;
        rt->set_anchoredPosition(frect->anchoredPosition());
    }

    auto& registry = ComponentRegistry::Instance();
    const auto& components = from.components();
    // Starts at 1 because the transform was mapped and copied above.
    for (size_t i = 1; i < components.size(); ++i) {
        const Component& c = *components[i];
        if (c.IsDead()) continue;
        const ComponentType* type = registry.Find(c);
        if (!type) {
            Log::Warning("Instantiate: component of an unregistered type on '" + from.name() + "' is not copied");
            // The null entry keeps references to the skipped component from staying on the
            // original.
            map_.Add(&c, nullptr);
            continue;
        }
        auto comp = type->make();
        // Values go in before Attach, so a refused one throws while the component is not yet part
        // of the object.
        Guarded(*obj, *type, [&] { type->copy(c, *comp, FieldCopyPass::Values, ctx_); });
        Component* attached = obj->Attach(std::move(comp));
        map_.Add(&c, attached);
        if (auto* b = dynamic_cast<const Behaviour*>(&c)) static_cast<Behaviour*>(attached)->set_enabled(b->enabled());
        copied_.push_back({&c, attached, type});
    }

    // By index, and leaving out the copy itself: the copy may be made under the original.
    const auto& children = from.children();
    for (size_t i = 0; i < children.size(); ++i) {
        const GameObject* child = children[i].get();
        if (child != root_ && !child->IsDead()) CloneObject(*child, obj, nullptr);
    }
}

void HierarchyCloner::CopyReferences(const Copied& c) {
    if (c.to->IsDead()) return;
    Guarded(*c.to->gameObject(), *c.type, [&] { c.type->copy(*c.from, *c.to, FieldCopyPass::References, ctx_); });
}

// Runs one component's copy; a content error is given the place, as reading content names it.
template <class Fn>
void HierarchyCloner::Guarded(const GameObject& obj, const ComponentType& type, Fn&& fn) {
    try {
        fn();
    } catch (const ContentError& e) {
        std::string where = "object '" + PathOf(obj) + "' component '" + type.name + "'";
        // Only a FieldCopyError knows its field; for other content errors that part of the message
        // is left out.
        auto* field = dynamic_cast<const FieldCopyError*>(&e);
        throw ContentError("instance of '" + original_->name() + "'",
                           where + (field ? " field '" + field->field() + "'" : std::string()) + ": " + e.problem());
    }
}

// The names from the copy's root down to `obj`, as content errors name an object.
std::string HierarchyCloner::PathOf(const GameObject& obj) const {
    std::string path = obj.name();
    // Stops at the copy's root, so the parent it was placed under isn't named: for Hand in a copy
    // Npc put under Town, the path grows from "Hand" to "Npc/Hand" and ends there.
    for (const GameObject* g = &obj; g != root_ && g->Parent(); g = g->Parent()) path = g->Parent()->name() + "/" + path;
    return path;
}

}  // namespace engine
