#pragma once
// Changes to scene objects that an inspection tool asks for: a number, bool or text field of a
// component, an object's active switch, a behaviour's enabled switch. Tools describe them as JSON
// (docs/inspector.md); they are applied on the main thread, between frames.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::json;
class Engine;
class GameObject;

struct ObjectEdit {
    enum class What { Field, Active, Enabled };
    What what = What::Field;
    int objectId = 0;
    int componentIndex = -1;
    // The component type the tool saw at that index; when set, another type there fails the edit.
    std::string componentType;
    std::string field;
    Json value;
};

// Reads {"object": id, "component": index, "field": name, "value": v}, {"object": id, "active":
// bool} or {"object": id, "component": index, "enabled": bool}; nullopt with the reason.
std::optional<ObjectEdit> ParseObjectEdit(const Json& request, std::string& error);

// Whether `value` fits a field of the kind `description` gives (FieldKind::Describe): empty when
// it does, else why not. Only "bool", "integer", "number" and "text" fields take edits.
std::string CheckFieldValue(const Json& description, const Json& value);

// The live object with that instance id in the engine's loaded scenes, or null.
GameObject* FindObjectById(const Engine& engine, int id);

// Applies the edit now; empty on success, else why nothing changed. A field whose component
// refuses the new value (its own checks) keeps its old value.
std::string ApplyObjectEdit(const Engine& engine, const ObjectEdit& edit);

}  // namespace engine
