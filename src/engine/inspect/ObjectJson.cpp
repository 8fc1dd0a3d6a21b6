/*
 * Builds the JSON that inspection tools read, without changing the objects. ObjectNodeJson gives
 * the short form, and ObjectDetailJson starts from it and adds the pose, the relatives and every
 * component's fields as the component registry inspects them. References go through RefJson and
 * become short links, so the output never follows them into other objects. Dead children and
 * components are left out, yet component indexes still count them, which lets a tool send an index
 * back in an edit.
 */
#include "engine/inspect/ObjectJson.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

Json Vec(Vector3 v) { return Json::array({v.x, v.y, v.z}); }
Json Vec(Vector2 v) { return Json::array({v.x, v.y}); }

// The position in the full list, dead components included, to match the indexes ObjectDetailJson
// writes; -1 when the object does not list the component.
int ComponentIndex(const Component& c) {
    const auto& all = c.gameObject()->components();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].get() == &c) return static_cast<int>(i);
    return -1;
}

// Only these kinds are edited in place: a value of the same JSON type, in range.
bool Editable(const std::string& kind) { return kind == "bool" || kind == "integer" || kind == "number" || kind == "text"; }

Json PoseJson(const Transform& t) {
    Json pose = {{"localPosition", Vec(t.localPosition())},
                 {"localEulerAngles", Vec(t.localEulerAngles())},
                 {"localScale", Vec(t.localScale())},
                 {"position", Vec(t.position())}};
    // UI objects carry a RectTransform in place of the plain one, and only they get the layout
    // keys. "rect" is x, y, width, height.
    if (const auto* rect = dynamic_cast<const RectTransform*>(&t)) {
        pose["anchorMin"] = Vec(rect->anchorMin);
        pose["anchorMax"] = Vec(rect->anchorMax);
        pose["pivot"] = Vec(rect->pivot);
        pose["sizeDelta"] = Vec(rect->sizeDelta);
        pose["anchoredPosition"] = Vec(rect->anchoredPosition());
        Rect r = rect->rect();
        pose["rect"] = Json::array({r.x, r.y, r.width, r.height});
    }
    return pose;
}

Json ComponentJson(const Component& c, int index) {
    Json out = {{"index", index}, {"type", ComponentTypeName(c)}};
    // The key is missing, not false, for a component that has no enabled switch.
    if (const auto* b = dynamic_cast<const Behaviour*>(&c)) out["enabled"] = b->enabled();
    Json fields = Json::array();
    // A component without a registered type still appears, with an empty "fields" array.
    if (const ComponentType* type = ComponentRegistry::Instance().Find(c)) {
        FieldInspector inspector(RefJson);
        type->inspect(c, inspector);
        // A Json object sorts its keys by name, so the fields go into an array, filled in the
        // inspector's own order.
        for (const std::string& name : inspector.order) {
            // Starts from the field's description, which brings "kind" and any limits along, then
            // adds the name and value.
            Json field = inspector.kinds[name];
            field["name"] = name;
            field["value"] = std::move(inspector.out[name]);
            field["editable"] = Editable(field["kind"].get<std::string>());
            fields.push_back(std::move(field));
        }
    }
    out["fields"] = std::move(fields);
    return out;
}

}  // namespace

Json RefJson(const Object* obj) {
    // A dead object gives the same null as no object, so a tool never gets a link it cannot
    // follow.
    if (!obj || obj->IsDead()) return nullptr;
    if (const auto* go = dynamic_cast<const GameObject*>(obj)) return {{"id", go->GetInstanceID()}, {"name", go->name()}};
    // A component without a game object has no id to link by and falls through to the asset form
    // below.
    if (const auto* c = dynamic_cast<const Component*>(obj); c && c->gameObject()) {
        return {{"id", c->gameObject()->GetInstanceID()},
                {"name", c->gameObject()->name()},
                {"component", ComponentTypeName(*c)},
                {"componentIndex", ComponentIndex(*c)}};
    }
    return {{"name", obj->name()}, {"asset", true}};
}

std::string ComponentTypeName(const Component& c) {
    const std::string& registered = c.typeName();
    if (!registered.empty()) return registered;
    int status = 0;
    // typeid gives the mangled name of the object's actual class. __cxa_demangle returns a buffer
    // from malloc, so the pointer releases it with free. If demangling fails, the mangled name is
    // shown.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? demangled.get() : typeid(c).name();
}

std::string ObjectPath(const GameObject& go) {
    std::string path = go.name();
    // Walks up from the object, putting each parent's name in front: "HomePanel",
    // "ViewCanvas/HomePanel", "UIRoot/ViewCanvas/HomePanel". Siblings of the same name share a
    // path, so only the id identifies an object.
    for (const GameObject* p = go.Parent(); p; p = p->Parent()) path = p->name() + "/" + path;
    return path;
}

Json ObjectNodeJson(const GameObject& go) {
    Json types = Json::array();
    for (const auto& c : go.components())
        if (!c->IsDead()) types.push_back(ComponentTypeName(*c));
    return {{"id", go.GetInstanceID()},
            {"name", go.name()},
            {"activeSelf", go.activeSelf()},
            {"active", go.activeInHierarchy()},
            {"components", std::move(types)}};
}

Json ObjectDetailJson(const GameObject& go) {
    Json out = ObjectNodeJson(go);
    // Removes the node's list of type names; the same key is filled with full component objects at
    // the end.
    out.erase("components");
    out["path"] = ObjectPath(go);
    const GameObject* root = &go;
    while (root->Parent()) root = root->Parent();
    // The scene is asked of the topmost parent; an object whose root is in no scene gets null.
    out["scene"] = root->scene() ? Json(root->scene()->name()) : Json(nullptr);
    out["layer"] = go.layer;
    out["tag"] = go.tag;
    out["parent"] = RefJson(go.Parent());
    Json children = Json::array();
    for (const auto& child : go.children())
        if (!child->IsDead()) children.push_back(RefJson(child.get()));
    out["children"] = std::move(children);
    out["pose"] = PoseJson(*go.transform());
    Json components = Json::array();
    const auto& all = go.components();
    // The index passed on is the slot, not the count written: with slot 1 dead, the output has
    // indexes 0 and 2.
    for (size_t i = 0; i < all.size(); ++i)
        if (!all[i]->IsDead()) components.push_back(ComponentJson(*all[i], static_cast<int>(i)));
    out["components"] = std::move(components);
    return out;
}

}  // namespace engine
