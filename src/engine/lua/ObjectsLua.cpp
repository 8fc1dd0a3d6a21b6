// Scene objects for scripts. Every object is seen through its null-on-destroy reference: a call
// on a destroyed one is a Lua error, IsNull(obj) tells whether it is gone.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Transform.h"
#include "engine/lua/Binder.h"
#include "engine/lua/EngineLua.h"

namespace engine::lua {

namespace {

// A component by registered type name ("Transform", "NpcPerson") among those of `g`.
Component* FindComponent(const GameObject& g, const std::string& type) { return g.GetComponentByTypeName(type); }

// Compares typeName() with the requested text for equality and does not walk up the class
// hierarchy. The result keeps the order in which GetComponentsInChildren delivers the components
// and is empty when none matches.
std::vector<Component*> ComponentsInChildren(const GameObject& g, const std::string& type, bool includeInactive) {
    std::vector<Component*> out;
    for (Component* c : g.GetComponentsInChildren<Component>(includeInactive))
        if (c->typeName() == type) out.push_back(c);
    return out;
}

// The script names the type as text, so the component is made through the registry's factory
// instead of a template argument. An unknown name throws before anything is made or attached, and
// the message repeats the name to help find a typing mistake.
Component* AddComponentByName(GameObject& g, const std::string& type) {
    const ComponentType* t = ComponentRegistry::Instance().Find(type);
    if (!t) throw Error("no component type named '" + type + "'");
    return g.Attach(t->make());
}

// Destroy and Instantiate are registered several times under one name, once per argument count.
// Registry keeps one MethodInfo per name in a list, so the variants become overloads of a single
// Lua function.
void RegisterObject(Registry& r) {
    // IsNull takes the raw Args so that a call without an argument can be answered too. The order
    // of its tests matters: the count comes before the type of argument 0, and nil is settled
    // before an Object pointer is requested. No argument, nil and an object whose pointer comes
    // back null all give true.
    r.Class<Object>("Object")
        .Doc("Base of every engine object; IsNull(obj) is true once it has been destroyed.")
        .Property("name", [](const Object& o) { return o.name(); }, [](Object& o, std::string n) { o.set_name(n); })
        .Method("GetInstanceID", &Object::GetInstanceID)
        .Static("Destroy", [](Object* o) { Object::Destroy(o); }, Names{"obj"})
        .Static("Destroy", [](Object* o, float delay) { Object::Destroy(o, delay); }, Names{"obj", "delay"})
        .Static("DestroyImmediate", &Object::DestroyImmediate, Names{"obj"})
        .Static("DontDestroyOnLoad", &Object::DontDestroyOnLoad, Names{"obj"})
        .Static("IsNull", [](Args a) { return a.size() == 0 || a.type(0) == LUA_TNIL || !a.Get<Object*>(0); },
                Names{"obj"})
        .Static("Instantiate", [](GameObject* original) { return Instantiate(original); }, Names{"original"})
        .Static("Instantiate", [](GameObject* original, Transform* parent) { return Instantiate(original, parent); },
                Names{"original", "parent"})
        .Static("Instantiate",
                [](GameObject* original, Transform* parent, bool stays) { return Instantiate(original, parent, stays); },
                Names{"original", "parent", "worldPositionStays"});
}

// Components are requested by type name, as a script has no C++ type to pass. The lookups go
// through the helpers above, so a name that matches nothing gives a null result, while
// AddComponent with an unknown name throws.
void RegisterGameObject(Registry& r) {
    // The two constructors belong to the entry's constructor record, which Registry names "New",
    // so the generated API lists GameObject.New() and GameObject.New(name). The short SendMessage
    // is a lambda because a member pointer carries no default arguments: &GameObject::SendMessage
    // alone would require the value as well.
    r.Class<GameObject, Object>("GameObject")
        .Constructor([] { return GameObject::Create(); })
        .Constructor([](const std::string& name) { return GameObject::Create(name); }, Names{"name"})
        .Static("Find", [](const std::string& name) { return GameObject::Find(name); }, Names{"name"})
        .Property("transform", &GameObject::transform)
        .Property("activeSelf", &GameObject::activeSelf)
        .Property("activeInHierarchy", &GameObject::activeInHierarchy)
        .Property("layer", &GameObject::layer)
        .Property("tag", &GameObject::tag)
        .Method("SetActive", &GameObject::SetActive, Names{"value"})
        .Method("CompareTag", [](const GameObject& g, const std::string& t) { return g.tag == t; }, Names{"tag"})
        .Method("GetComponent", &FindComponent, Names{"type"})
        .Method("GetComponentInChildren",
                [](const GameObject& g, const std::string& type) {
                    // Without the flag, inactive objects are left out, the same choice as in the
                    // short form of GetComponentsInChildren.
                    auto all = ComponentsInChildren(g, type, false);
                    // front() on an empty vector is undefined, so the test for no match has to
                    // come first.
                    return all.empty() ? nullptr : all.front();
                },
                Names{"type"})
        .Method("GetComponentInChildren",
                [](const GameObject& g, const std::string& type, bool includeInactive) {
                    // Collects every match and then takes the first, so the result is the same
                    // component that GetComponentsInChildren would list first for the same flag.
                    auto all = ComponentsInChildren(g, type, includeInactive);
                    return all.empty() ? nullptr : all.front();
                },
                Names{"type", "includeInactive"})
        .Method("GetComponentsInChildren",
                [](const GameObject& g, const std::string& type) { return ComponentsInChildren(g, type, false); },
                Names{"type"})
        .Method("GetComponentsInChildren", &ComponentsInChildren, Names{"type", "includeInactive"})
        .Method("AddComponent", &AddComponentByName, Names{"type"})
        .Method("SendMessage", [](GameObject& g, const std::string& m) { return g.SendMessage(m); }, Names{"method"})
        .Method("SendMessage", &GameObject::SendMessage, Names{"method", "value"});
}

// Component names Object as its base and Behaviour names Component, so scripts reach inherited
// members such as name through the chain. Registry::Finalize looks the bases up by C++ type, and a
// base that was never registered makes it throw.
void RegisterComponents(Registry& r) {
    r.Class<Component, Object>("Component")
        .Property("gameObject", &Component::gameObject)
        .Property("transform", &Component::transform)
        .Method("GetComponent",
                [](const Component& c, const std::string& type) {
                    // FindComponent takes a reference, so the owner is tested before it is
                    // dereferenced; a component without a game object yields null.
                    return c.gameObject() ? FindComponent(*c.gameObject(), type) : nullptr;
                },
                Names{"type"});
    // enabled is given a getter and a setter, while isActiveAndEnabled has a getter alone because
    // it is a derived state.
    r.Class<Behaviour, Component>("Behaviour")
        .Property("enabled", &Behaviour::enabled, &Behaviour::set_enabled)
        .Property("isActiveAndEnabled", &Behaviour::isActiveAndEnabled);
}

// Many calls come in a short and a long form. The short one is a lambda that lets C++ fill in the
// default arguments, and the long one exposes every parameter. When a default changes in
// Transform, the short forms follow without an edit here.
void RegisterTransform(Registry& r) {
    // Rotate and Translate take this enum as their optional last argument; scripts write
    // Space.World or Space.Self.
    r.Enum<Space>("Space", {{"World", Space::World}, {"Self", Space::Self}});
    // Assigning parent does the same as SetParent with one argument. Several overloads share an
    // argument count and differ only in type: LookAt takes a point or a transform, and three
    // arguments to Rotate are either axis, angle and space or three numbers. Rotate(0, 90, 0)
    // builds Vector3(0, 90, 0) and then runs the same C++ call as Rotate(eulers), so the numbers
    // are Euler angles and not an axis.
    r.Class<Transform, Component>("Transform")
        .Property("parent", &Transform::parent, [](Transform& t, Transform* p) { t.SetParent(p); })
        .Property("childCount", &Transform::childCount)
        .Property("root", &Transform::root)
        .Property("localPosition", &Transform::localPosition, &Transform::set_localPosition)
        .Property("localRotation", &Transform::localRotation, &Transform::set_localRotation)
        .Property("localScale", &Transform::localScale, &Transform::set_localScale)
        .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::set_localEulerAngles)
        .Property("position", &Transform::position, &Transform::set_position)
        .Property("rotation", &Transform::rotation, &Transform::set_rotation)
        .Property("eulerAngles", &Transform::eulerAngles, &Transform::set_eulerAngles)
        .Property("lossyScale", &Transform::lossyScale)
        .Property("forward", &Transform::forward, &Transform::set_forward)
        .Property("up", &Transform::up)
        .Property("right", &Transform::right)
        .Method("SetParent", [](Transform& t, Transform* p) { t.SetParent(p); }, Names{"parent"})
        .Method("SetParent", &Transform::SetParent, Names{"parent", "worldPositionStays"})
        .Method("GetChild", &Transform::GetChild, Names{"index"})
        .Method("Find", &Transform::Find, Names{"path"})
        .Method("GetSiblingIndex", &Transform::GetSiblingIndex)
        .Method("SetSiblingIndex", &Transform::SetSiblingIndex, Names{"index"})
        .Method("SetAsLastSibling", &Transform::SetAsLastSibling)
        .Method("IsChildOf", &Transform::IsChildOf, Names{"parent"})
        .Method("SetPositionAndRotation", &Transform::SetPositionAndRotation, Names{"position", "rotation"})
        // One argument: a point or a transform to look at; two: with the up direction.
        .Method("LookAt", [](Transform& t, Vector3 p) { t.LookAt(p); }, Names{"worldPosition"})
        .Method("LookAt", [](Transform& t, const Transform* target) { t.LookAt(target); }, Names{"target"})
        .Method("LookAt", [](Transform& t, Vector3 p, Vector3 up) { t.LookAt(p, up); }, Names{"worldPosition", "worldUp"})
        .Method("LookAt", [](Transform& t, const Transform* target, Vector3 up) { t.LookAt(target, up); },
                Names{"target", "worldUp"})
        // Rotate(eulers), Rotate(axis, angle), Rotate(axis, angle, space), Rotate(x, y, z).
        .Method("Rotate", [](Transform& t, Vector3 e) { t.Rotate(e); }, Names{"eulers"})
        .Method("Rotate", [](Transform& t, Vector3 axis, float angle) { t.Rotate(axis, angle); }, Names{"axis", "angle"})
        .Method("Rotate", [](Transform& t, Vector3 axis, float angle, Space s) { t.Rotate(axis, angle, s); },
                Names{"axis", "angle", "relativeTo"})
        .Method("Rotate", [](Transform& t, float x, float y, float z) { t.Rotate(Vector3(x, y, z)); },
                Names{"xAngle", "yAngle", "zAngle"})
        .Method("Rotate", [](Transform& t, float x, float y, float z, Space s) { t.Rotate(Vector3(x, y, z), s); },
                Names{"xAngle", "yAngle", "zAngle", "relativeTo"})
        .Method("Translate", [](Transform& t, Vector3 d) { t.Translate(d); }, Names{"translation"})
        .Method("Translate", [](Transform& t, Vector3 d, Space s) { t.Translate(d, s); }, Names{"translation", "relativeTo"})
        .Method("TransformPoint", &Transform::TransformPoint, Names{"position"})
        .Method("InverseTransformPoint", &Transform::InverseTransformPoint, Names{"position"})
        .Method("TransformDirection", &Transform::TransformDirection, Names{"direction"})
        .Method("InverseTransformDirection", &Transform::InverseTransformDirection, Names{"direction"})
        .Method("TransformVector", &Transform::TransformVector, Names{"vector"});
    // With Object at depth 0, Component at 1 and Transform at 2, this class has depth 3.
    // Registry::FindObjectClass tries deeper classes first, so a rect transform is offered to this
    // entry before the plain Transform one.
    r.Class<RectTransform, Transform>("RectTransform")
        .Property("anchorMin", &RectTransform::anchorMin)
        .Property("anchorMax", &RectTransform::anchorMax)
        .Property("pivot", &RectTransform::pivot)
        .Property("sizeDelta", &RectTransform::sizeDelta)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::set_anchoredPosition)
        .Property("offsetMin", &RectTransform::offsetMin, &RectTransform::set_offsetMin)
        .Property("offsetMax", &RectTransform::offsetMax, &RectTransform::set_offsetMax)
        .Property("rect", &RectTransform::rect)
        .Method("SetSizeWithCurrentAnchors", &RectTransform::SetSizeWithCurrentAnchors, Names{"horizontal", "size"});
}

}  // namespace

// Must run before Registry::Finalize, since adding an entry afterwards throws. The order of the
// calls sets each entry's index, but base classes need not come first, because they are linked
// only when the registry is finalised.
void RegisterObjectsLua(Registry& r) {
    RegisterObject(r);
    RegisterGameObject(r);
    RegisterComponents(r);
    RegisterTransform(r);
}

}  // namespace engine::lua
