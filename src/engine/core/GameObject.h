#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

// A scene object: a name, an active switch, a layer, and its components (the first is always
// its Transform). It owns its children and its components.
class GameObject final : public Object {
public:
    // Makes an object at the root of the active scene; `rect` gives it a RectTransform.
    static GameObject* Create(const std::string& name = "GameObject", bool rect = false);
    // Finds an active object by name anywhere in the loaded scenes, or a path "a/b" from a root.
    static GameObject* Find(std::string_view nameOrPath);

    ~GameObject() override;

    Transform* transform() const { return transform_; }
    Scene* scene() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);
    int layer = 0;
    std::string tag = "Untagged";

    template <class T>
    T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(Attach(std::make_unique<T>()));
    }
    Component* Attach(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDead()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDead()) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        auto all = GetComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    // Depth first, this object first; inactive objects are skipped unless asked for.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->Parent())
            if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    Component* GetComponentByTypeName(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject* Parent() const;

    // Calls a registered message handler on every behaviour of this object; false if none took it.
    // Each handler is a guarded call: one that throws is logged and the others still run.
    bool SendMessage(const std::string& method, const std::string& arg = "");

private:
    friend class Transform;
    friend class Scene;
    friend class Engine;
    friend class Component;
    friend class Behaviour;
    friend class SceneLoader;
    friend class HierarchyBuilder;
    friend class HierarchyCloner;
    GameObject(std::string name, bool rect);
    // A new object of a hierarchy being built, placed under `parent` or else as a root of `scene`; it
    // wakes only once the whole tree exists.
    static GameObject* MakeDeferred(std::string name, bool rect, GameObject* parent, Scene* scene);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDead()) out.push_back(t);
        for (auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
    }
    void DestroyNow() override;
    void RefreshActivity();
    void AwakeTree();
    std::unique_ptr<GameObject> DetachFromOwner();

    bool activeSelf_ = true;
    bool awakeDeferred_ = false;  // made while loading; Awake waits until the whole tree exists
    Transform* transform_ = nullptr;
    GameObject* parentObject_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots only
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine
