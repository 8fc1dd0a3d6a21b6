/*
 * Relabels, resets or empties parts of the scene tree, and returns without touching anything when
 * the object or transform is null.
 */
#include "util/Utility.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Framework::Utilities {

void Utility::SetLayer(engine::GameObject* go, int layer, bool withChild) {
    if (!go) return;
    go->layer = layer;
    if (!withChild) return;
    for (const auto& child : go->children()) SetLayer(child.get(), layer, true);
}

void Utility::Align(engine::GameObject* go) {
    if (!go) return;
    auto* t = go->transform();
    t->set_localScale(engine::Vector3::one());
    t->set_localPosition(engine::Vector3::zero());
    t->set_localRotation(engine::Quaternion::identity());
}

void Utility::RemoveAllChildren(engine::Transform* transform) {
    if (!transform) return;
    // Counting down keeps the indices still to be visited valid, whether or not a destroyed child
    // leaves the list at once.
    for (int i = transform->childCount() - 1; i >= 0; --i)
        engine::Object::Destroy(transform->GetChild(i)->gameObject());
}

}  // namespace Framework::Utilities
