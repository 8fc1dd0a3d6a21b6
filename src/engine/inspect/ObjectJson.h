#pragma once
// Scene objects as JSON for inspection tools (the live inspector's API, docs/inspector.md): an
// object's place in the tree, its components and every declared field of each (read from the
// component's one field declaration), and references to other objects as links by instance id.
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::json;
class Component;
class GameObject;
class Object;

// A link to an object: {"id", "name"} for a scene object, plus "component" (its type) and
// "componentIndex" when the object is a component; {"name", "asset": true} for anything else.
// Null for no object.
Json RefJson(const Object* obj);

// The type name a component is shown under: its registered name, else its C++ type.
std::string ComponentTypeName(const Component& c);

// The object as a node of the tree, without its children: {"id", "name", "activeSelf",
// "active" (in the hierarchy), "components": [type names]}.
Json ObjectNodeJson(const GameObject& go);

// Everything about one object: the node's values, "path", "scene", "layer", "tag", "parent" and
// "children" as links, its transform's pose, and "components": for each, "index", "type",
// "enabled" (behaviours only) and "fields": [{"name", "kind", "value", "editable"}, with "min"
// and "max" for numbers] in declaration order. Ref fields' values are links (RefJson).
Json ObjectDetailJson(const GameObject& go);

// The slash-separated path of names from the object's root ("UIRoot/ViewCanvas/HomePanel").
std::string ObjectPath(const GameObject& go);

}  // namespace engine
