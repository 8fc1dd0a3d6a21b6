/*
 * Builds, wakes, searches and tears down the tree of scene objects. An attached object is owned by
 * its parent's child list or, for a root, by its scene, while plain back pointers lead up the
 * tree. Activity is worked out on demand from the switches along that path, so a changed switch
 * has to be pushed down through RefreshActivity for behaviours to react. Hierarchies under
 * construction start with waking deferred, and AwakeTree lifts that. Loops that run component
 * callbacks go by index, because callbacks may grow the lists.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(std::string name, bool rect) {
    name_ = std::move(name);
    // The Transform is linked by hand rather than through Attach, so it becomes the first
    // component without an OnAttached call. transform_ only borrows it; components_ owns it.
    std::unique_ptr<Transform> t = rect ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::MakeDeferred(std::string name, bool rect, GameObject* parent, Scene* scene) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), rect));
    GameObject* obj = owned.get();
    // Set before the object joins the tree, so it can't be reached there without the flag.
    obj->awakeDeferred_ = true;
    if (parent) {
        obj->parentObject_ = parent;
        parent->children_.push_back(std::move(owned));
    } else {
        scene->AddRoot(std::move(owned));
    }
    return obj;
}

GameObject* GameObject::Create(const std::string& name, bool rect) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(name, rect));
    GameObject* raw = obj.get();
    Engine::Current().SceneForNewObjects()->AddRoot(std::move(obj));
    return raw;
}

// Only a root holds scene_, so this climbs to the top first. The result is null for a tree
// detached from its scene.
Scene* GameObject::scene() const {
    const GameObject* g = this;
    while (g->parentObject_) g = g->parentObject_;
    return g->scene_;
}

GameObject* GameObject::Parent() const { return parentObject_; }

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->parentObject_)
        if (!g->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value || IsDead()) return;
    activeSelf_ = value;
    RefreshActivity();
}

// Refreshes this object's behaviours before its children. self is tested on each pass so that the
// walk stops if a callback destroys this object.
void GameObject::RefreshActivity() {
    if (IsDead()) return;
    Ref<GameObject> self(this);
    // By index: Awake or OnEnable may add components or children.
    for (size_t i = 0; i < components_.size() && self; ++i) {
        if (auto* b = dynamic_cast<Behaviour*>(components_[i].get())) b->RefreshState();
    }
    for (size_t i = 0; i < children_.size() && self; ++i) children_[i]->RefreshActivity();
}

// Clears the flag from the top down and refreshes no behaviour itself.
void GameObject::AwakeTree() {
    awakeDeferred_ = false;
    for (auto& child : children_) child->AwakeTree();
}

// The back pointer and the ownership are in place before OnAttached runs, so the component can
// already reach its object and be found on it.
Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    raw->OnAttached();
    // Awake runs at once for an object active in the hierarchy (later, at first activation).
    if (auto* b = dynamic_cast<Behaviour*>(raw)) b->RefreshState();
    return raw;
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
    auto& registry = ComponentRegistry::Instance();
    for (auto& c : components_)
        if (!c->IsDead() && registry.NameOf(*c) == typeName) return c.get();
    return nullptr;
}

bool GameObject::SendMessage(const std::string& method, const std::string& arg) {
    bool handled = false;
    Ref<GameObject> self(this);
    for (size_t i = 0; i < components_.size() && self; ++i) {
        auto* b = dynamic_cast<Behaviour*>(components_[i].get());
        if (!b || b->IsDead()) continue;
        // A handler that throws is logged naming it, and the message still reaches the other
        // behaviours; it had a receiver all the same.
        bool took = false;
        if (!GuardedCall(*b, method.c_str(), [&] { took = b->HandleMessage(method, arg); })) took = true;
        handled = handled || took;
    }
    return handled;
}

// Tears down behaviours from this object downwards, and marks its components and itself dead only
// after the children are done. A call on a dead object does nothing.
void GameObject::DestroyNow() {
    if (IsDead()) return;
    destroyRequested_ = true;
    Ref<GameObject> self(this);
    for (size_t i = 0; i < components_.size(); ++i) {
        if (auto* b = dynamic_cast<Behaviour*>(components_[i].get())) b->TearDown();
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->DestroyNow();
    for (auto& c : components_) c->MarkDead();
    MarkDead();
}

std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
    if (parentObject_) {
        auto& list = parentObject_->children_;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
        // Ownership is moved out before the erase, because erasing a slot that still held the
        // pointer would delete this object.
        std::unique_ptr<GameObject> self = std::move(*it);
        list.erase(it);
        parentObject_ = nullptr;
        return self;
    }
    if (scene_) {
        auto self = scene_->TakeRoot(this);
        scene_ = nullptr;
        return self;
    }
    return nullptr;
}

namespace {
GameObject* FindActiveByName(GameObject* obj, std::string_view name) {
    // An inactive object hides its whole subtree, even children whose own switch is on.
    if (!obj->activeInHierarchy()) return nullptr;
    if (obj->name() == name) return obj;
    for (auto& child : obj->children())
        if (auto* found = FindActiveByName(child.get(), name)) return found;
    return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
    if (!Engine::HasCurrent()) return nullptr;
    auto scenes = Engine::Current().loadedScenes();
    auto slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        // For "a/b/c" the root name is "a" and "b/c" goes to Transform::Find. An inactive target
        // doesn't end the search; the next root named "a" is tried.
        std::string_view rootName = nameOrPath.substr(0, slash);
        for (Scene* s : scenes)
            for (GameObject* root : s->GetRootGameObjects())
                if (root->name() == rootName && root->activeInHierarchy())
                    if (Transform* t = root->transform()->Find(nameOrPath.substr(slash + 1));
                        t && t->gameObject()->activeInHierarchy())
                        return t->gameObject();
        return nullptr;
    }
    for (Scene* s : scenes)
        for (GameObject* root : s->GetRootGameObjects())
            if (auto* found = FindActiveByName(root, nameOrPath)) return found;
    return nullptr;
}

}  // namespace engine
