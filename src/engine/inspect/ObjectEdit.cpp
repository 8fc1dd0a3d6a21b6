/*
 * Turns an inspection tool's JSON request into an edit and carries it out on a live object.
 * ParseObjectEdit checks only the shape of the request. ApplyObjectEdit then looks up the object
 * and component by id and index at the moment of the change, because either may be gone since the
 * request was made. A field's value must fit the component's own description of that field before
 * it is written through the component's registered reader. Nothing is kept between calls, and a
 * refusal comes back as text for the tool to show.
 */
#include "engine/inspect/ObjectEdit.h"

#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentError.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonNumbers.h"
#include "engine/core/Scene.h"
#include "engine/inspect/ObjectJson.h"

namespace engine {

namespace {

// Depth-first search that stops at a dead object, so nothing below a dead parent is found either.
GameObject* FindIn(GameObject* go, int id) {
    if (go->IsDead()) return nullptr;
    if (go->GetInstanceID() == id) return go;
    for (const auto& child : go->children())
        if (GameObject* found = FindIn(child.get(), id)) return found;
    return nullptr;
}

// The JSON number as a whole number within [min, max] of the description.
bool WholeInRange(const Json& value, const Json& description) {
    // Both bounds must be present, as at() throws on a missing key; CheckFieldValue calls this
    // only for "integer" fields.
    const Json& min = description.at("min");
    const Json& max = description.at("max");
    // The JSON library stores a parsed number from 0 up as unsigned, so it is compared unsigned
    // and values above the int64 range keep their size. Only the upper bound is tested here.
    if (value.is_number_unsigned()) return value.get<uint64_t>() <= max.get<uint64_t>();
    if (!value.is_number_integer()) return false;
    auto v = value.get<int64_t>();
    // is_number_integer() is also true for unsigned numbers, hence the second test: a min stored
    // as unsigned admits no negative value. With min -128, -5 passes; with an unsigned min of 0,
    // -5 is refused here, before the cast below could turn it into a huge number.
    if (v < 0) return min.is_number_integer() && !min.is_number_unsigned() ? v >= min.get<int64_t>() : false;
    // Reached by a non-negative number stored as signed, as when code builds the JSON from an int.
    return static_cast<uint64_t>(v) <= max.get<uint64_t>();
}

std::string Describe(const ObjectEdit& edit, const GameObject& go) {
    return "object " + std::to_string(edit.objectId) + " ('" + ObjectPath(go) + "')";
}

}  // namespace

std::optional<ObjectEdit> ParseObjectEdit(const Json& request, std::string& error) {
    auto fail = [&error](const std::string& why) {
        error = why;
        return std::nullopt;
    };
    if (!request.is_object()) return fail("an edit is a JSON object");
    ObjectEdit edit;
    // A missing id and one that does not convert to an int end in the same message.
    auto id = request.contains("object") ? NumberAs<int>(request["object"], false) : std::nullopt;
    if (!id) return fail("an edit needs \"object\": the object's id (a whole number)");
    edit.objectId = *id;
    // The index stays -1 when absent, which the field and enabled branches below test for. An
    // active edit may carry a component, but it has no effect.
    if (request.contains("component")) {
        auto index = NumberAs<int>(request["component"], false);
        if (!index || *index < 0) return fail("\"component\" needs the component's index (a whole number from 0)");
        edit.componentIndex = *index;
    }
    // Each contains() counts as 0 or 1, so the sum is the number of kinds named: {"field",
    // "active"} gives 2 and is refused, as is a request with none.
    int kinds = request.contains("field") + request.contains("active") + request.contains("enabled");
    if (kinds != 1) return fail("an edit names exactly one of \"field\" (with \"value\"), \"active\" or \"enabled\"");
    if (request.contains("active")) {
        if (!request["active"].is_boolean()) return fail("\"active\" needs true or false");
        edit.what = ObjectEdit::What::Active;
        edit.value = request["active"];
    } else if (request.contains("enabled")) {
        if (!request["enabled"].is_boolean()) return fail("\"enabled\" needs true or false");
        if (edit.componentIndex < 0) return fail("\"enabled\" needs \"component\": the behaviour's index");
        edit.what = ObjectEdit::What::Enabled;
        edit.value = request["enabled"];
    } else {
        if (!request["field"].is_string() || request["field"].get<std::string>().empty())
            return fail("\"field\" needs the field's name");
        if (edit.componentIndex < 0) return fail("a field edit needs \"component\": the component's index");
        // Only presence is tested, so "value": null gets through here and is refused later by
        // CheckFieldValue, which knows the field's kind.
        if (!request.contains("value")) return fail("a field edit needs \"value\"");
        edit.field = request["field"].get<std::string>();
        edit.value = request["value"];
    }
    return edit;
}

std::string CheckFieldValue(const Json& description, const Json& value) {
    // A description without "kind" gives an empty kind and falls through to the last message, like
    // any kind that takes no edits.
    std::string kind = description.value("kind", "");
    if (kind == "bool") return value.is_boolean() ? "" : "expected true or false, got " + value.dump();
    if (kind == "text") return value.is_string() ? "" : "expected text, got " + value.dump();
    if (kind == "integer") {
        if (WholeInRange(value, description)) return "";
        return "expected a whole number from " + description.at("min").dump() + " to " + description.at("max").dump() +
               ", got " + value.dump();
    }
    if (kind == "number") {
        // The type test comes first because get<double>() throws on a non-number. The range is
        // symmetric and uses only "max": with max 100, -100 passes and -100.5 does not. Whole
        // numbers are accepted too.
        if (value.is_number() && std::isfinite(value.get<double>()) &&
            std::fabs(value.get<double>()) <= description.at("max").get<double>())
            return "";
        return "expected a finite number within +/-" + description.at("max").dump() + ", got " + value.dump();
    }
    return "a field of kind '" + kind + "' cannot be edited (only number, bool and text fields)";
}

GameObject* FindObjectById(const Engine& engine, int id) {
    for (Scene* scene : engine.loadedScenes())
        for (GameObject* root : scene->GetRootGameObjects())
            if (GameObject* found = FindIn(root, id)) return found;
    return nullptr;
}

std::string ApplyObjectEdit(const Engine& engine, const ObjectEdit& edit) {
    GameObject* go = FindObjectById(engine, edit.objectId);
    if (!go) return "no object " + std::to_string(edit.objectId) + " (destroyed?)";
    if (edit.what == ObjectEdit::What::Active) {
        go->SetActive(edit.value.get<bool>());
        return "";
    }
    const auto& components = go->components();
    // The index counts every slot of the component list, dead ones included, which is the
    // numbering ObjectDetailJson reports. A dead slot is therefore refused instead of the next
    // component being edited by mistake.
    if (edit.componentIndex < 0 || edit.componentIndex >= static_cast<int>(components.size()) ||
        components[edit.componentIndex]->IsDead())
        return Describe(edit, *go) + " has no component " + std::to_string(edit.componentIndex);
    Component& c = *components[edit.componentIndex];
    std::string type = ComponentTypeName(c);
    // Guards against a list that changed after the tool read it. ParseObjectEdit leaves
    // componentType empty, so the test takes effect only when the caller fills it in.
    if (!edit.componentType.empty() && edit.componentType != type)
        return Describe(edit, *go) + " component " + std::to_string(edit.componentIndex) + " is now " + type +
               ", not " + edit.componentType;
    if (edit.what == ObjectEdit::What::Enabled) {
        auto* b = dynamic_cast<Behaviour*>(&c);
        if (!b) return Describe(edit, *go) + " component " + type + " has no enabled switch";
        b->set_enabled(edit.value.get<bool>());
        return "";
    }

    const ComponentType* registered = ComponentRegistry::Instance().Find(c);
    // Holds the field descriptions and values from before the write: they prove that the field
    // exists, and give the value to restore if the write fails. An unregistered component leaves
    // it empty and returns at the next test, so `registered` is never null further down.
    FieldInspector now;
    if (registered) registered->inspect(c, now);
    if (!now.kinds.contains(edit.field)) return "component " + type + " has no field '" + edit.field + "'";
    if (std::string why = CheckFieldValue(now.kinds[edit.field], edit.value); !why.empty())
        return "field '" + edit.field + "' of " + type + ": " + why;
    // Passes the component a JSON object holding just the edited field. References resolve to
    // null, which is enough because CheckFieldValue has already limited edits to number, bool and
    // text fields.
    auto read = [&](const Json& value) {
        ReadContext ctx;
        ctx.file = "inspector";
        ctx.where = Describe(edit, *go) + " component '" + type + "'";
        ctx.resolve = [](const Json&, const std::string&) -> Object* { return nullptr; };
        Json fields = {{edit.field, value}};
        FieldReader reader(fields, ctx);
        registered->read(c, reader);
    };
    try {
        read(edit.value);
    } catch (const std::exception& e) {
        // The component's own checks refused the value: put the old one back.
        try {
            // The field may already have been assigned when the check threw, so the old value goes
            // through the same reader. A second failure is swallowed, so that the tool gets the
            // reason for the first.
            read(now.out[edit.field]);
        } catch (const std::exception&) {
        }
        const auto* content = dynamic_cast<const ContentError*>(&e);
        return content ? content->problem() : std::string(e.what());
    }
    return "";
}

}  // namespace engine
