#pragma once
// Copies a live hierarchy object by object: what Instantiate makes of a scene object or of a
// template's prefab (a template asset is built once, when it is loaded, and every instance is
// cloned from it).
//
// The copy is the hierarchy as writing it out in the template form and reading that back would
// make it, without the written form: names, active switches, layers, tags, local poses (and rect
// layouts), the registered components in order with their declared fields (FieldCopy.h) and
// enabled switches, the children in order. Parts already destroyed are left out; a component of
// an unregistered type is left out with a warning. References to a part of the original become
// references to its copy (null for a part left out); references to anything else are kept.
#include <string>
#include <vector>

#include "engine/core/FieldCopy.h"

namespace engine {

class GameObject;
class Scene;
struct ComponentType;

class HierarchyCloner {
public:
    // Makes the copy under `parent` (at the root of `scene` when null) with its objects waiting
    // to wake (the caller wakes the tree). On a failure (a copied value that its component
    // refuses) nothing of the copy is left, and the error is thrown: a ContentError names the
    // copy ("instance of 'Npc'") and the object, component and field.
    static GameObject* Clone(const GameObject& original, GameObject* parent, Scene* scene);

private:
    // The components copied so far: their references wait until every object of the copy exists.
    struct Copied {
        const Component* from;
        Component* to;
        const ComponentType* type;
    };

    HierarchyCloner() : ctx_(map_) {}
    GameObject* Run(const GameObject& original, GameObject* parent, Scene* scene);
    void CloneObject(const GameObject& from, GameObject* parent, Scene* scene);
    void CopyReferences(const Copied& c);
    template <class Fn>
    void Guarded(const GameObject& obj, const ComponentType& type, Fn&& fn);
    std::string PathOf(const GameObject& obj) const;

    CloneMap map_;
    FieldCopyContext ctx_;
    std::vector<Copied> copied_;
    GameObject* root_ = nullptr;
    const GameObject* original_ = nullptr;
};

}  // namespace engine
