/*
 * Turns content JSON into live object hierarchies, and writes a live hierarchy back into the same
 * JSON form. A HierarchyBuilder makes the objects depth-first, fills their fields, and resolves
 * references between them in a second pass, once every id is known. Activation comes last, so
 * Build and Instantiate awaken a hierarchy only after its references, name and pose are set;
 * LoadScene hands back its scene without that step. Bad content surfaces as a ContentError naming
 * the file, after the partly built objects have been destroyed. Copying a live object goes through
 * HierarchyCloner instead of JSON.
 */
#include "engine/core/SceneLoader.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentError.h"
#include "engine/core/Engine.h"
#include "engine/core/FileContents.h"
#include "engine/core/GameObject.h"
#include "engine/core/HierarchyCloner.h"
#include "engine/core/JsonNumbers.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

// Both a file that cannot be read and text that does not parse end as a ContentError carrying the
// file name, so callers handle a single error type.
Json ReadJsonFile(const std::filesystem::path& file) {
    FileContents read = ReadFileContents(file);
    if (!read.ok()) throw ContentError(file.string(), "cannot open the file");
    try {
        return ParseJsonText<Json>(read.bytes);
    } catch (const JsonTextError& e) {
        throw ContentError(file.string(), e.Explain());
    }
}

}  // namespace

// Builds one hierarchy from its JSON form, resolving references after every object exists.
class HierarchyBuilder {
public:
    // The resolve callback captures `this`, so a builder must stay where it was made: a copied or
    // moved one would still look ids up in the original. The externals list is only pointed to and
    // must outlive the builder.
    HierarchyBuilder(std::string file, const std::vector<Ref<Object>>* externals) : externals_(externals) {
        ctx_.file = std::move(file);
        ctx_.copying = externals != nullptr;
        ctx_.resolve = [this](const Json& v, const std::string& where) { return Resolve(v, where); };
    }

    // Makes one object and then, by recursion, its children. `path` is the parent's path and
    // serves only error messages: a child "Wheel" under "Car" is reported as "Car/Wheel". Keys are
    // checked before the object is made, so a misspelt key fails without creating it. Optional
    // keys that are absent leave the value the object was created with.
    GameObject* Build(const Json& j, GameObject* parent, Scene* scene, const std::string& path) {
        if (!j.is_object()) Fail(path, "an object must be a JSON object");
        std::string name = "GameObject";
        if (j.contains("name")) {
            if (!j["name"].is_string()) Fail(path, "'name' must be text");
            name = j["name"].get<std::string>();
        }
        std::string here = path.empty() ? name : path + "/" + name;
        static const std::set<std::string> known = {"name", "id", "active", "layer", "tag", "rect", "position",
                                                    "rotation", "scale", "components", "children"};
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!known.count(it.key())) Fail(here, "unknown key '" + it.key() + "'");

        // A missing, null or false "rect" gives a plain Transform. Anything else asks for a
        // RectTransform, and ReadRect then refuses values other than true or an object. The kind
        // has to be known here because the transform is made together with the object.
        bool rect = j.contains("rect") && !j["rect"].is_null() && j["rect"] != false;
        GameObject* obj = GameObject::MakeDeferred(name, rect, parent, scene);
        // Recorded as soon as the first object exists, so BuildGuarded can find and remove it even
        // if the very next read throws. Later objects do not replace it.
        if (!root_) root_ = obj;

        ctx_.where = "object '" + here + "'";
        if (j.contains("active")) Read(j["active"], obj->activeSelf_);
        if (j.contains("layer")) Read(j["layer"], obj->layer);
        if (j.contains("tag")) Read(j["tag"], obj->tag);
        Transform* t = obj->transform();
        if (j.contains("position")) {
            Vector3 p;
            Read(j["position"], p);
            t->set_localPosition(p);
        }
        if (j.contains("rotation")) {
            Quaternion q;
            Read(j["rotation"], q);
            t->set_localRotation(q);
        }
        if (j.contains("scale")) {
            Vector3 s;
            Read(j["scale"], s);
            t->set_localScale(s);
        }
        if (rect) ReadRect(j["rect"], static_cast<RectTransform*>(t), here);
        if (j.contains("id")) {
            if (!j["id"].is_string()) Fail(here, "'id' must be text");
            std::string id = j["id"].get<std::string>();
            // Ids are shared by everything this builder makes, so in a scene file two different
            // roots cannot use the same id either.
            if (!ids_.emplace(id, obj).second) Fail(here, "id '" + id + "' is used twice");
        }
        if (j.contains("components")) {
            if (!j["components"].is_array()) Fail(here, "'components' must be a list");
            for (auto& cj : j["components"]) BuildComponent(cj, obj, here);
        }
        if (j.contains("children")) {
            if (!j["children"].is_array()) Fail(here, "'children' must be a list");
            // Children are placed by their parent, so no scene is passed down.
            for (auto& child : j["children"]) Build(child, obj, nullptr, here);
        }
        return obj;
    }

    // Call this after the last Build: a reference may name an object that appears later in the
    // file, and ids_ is complete only then. Clearing the list keeps a second call from running the
    // same steps again.
    void ResolveReferences() {
        for (auto& fn : ctx_.pendingRefs) fn();
        ctx_.pendingRefs.clear();
    }

    GameObject* root() const { return root_; }

    // Runs one step of reading; a JSON library error inside it (a field of a type the reader
    // did not expect) becomes a ContentError naming the place, like every other content error.
    template <class Fn>
    auto Reading(Fn&& fn) {
        try {
            return fn();
        } catch (const nlohmann::json::exception& e) {
            // ctx_.where holds the place last being read; it is still empty if the error comes
            // before the first object was made.
            throw ContentError(ctx_.file, (ctx_.where.empty() ? "" : ctx_.where + ": ") + e.what());
        }
    }

    // Builds, and on a content error removes whatever part of the hierarchy was made.
    static GameObject* BuildGuarded(HierarchyBuilder& builder, const Json& j, GameObject* parent, Scene* scene) {
        try {
            return builder.Reading([&] {
                GameObject* obj = builder.Build(j, parent, scene, "");
                builder.ResolveReferences();
                return obj;
            });
        } catch (...) {
            // root() is null when the failure came before any object was made, and then there is
            // nothing to undo. Otherwise the tree is destroyed first and then taken from its
            // owner; the local releases it at the end of this block, before the error travels on.
            if (GameObject* partial = builder.root()) {
                partial->DestroyNow();
                auto owned = partial->DetachFromOwner();
            }
            throw;
        }
    }

    // Run this last, after references are resolved and the name and pose are set, so that whatever
    // wakes up sees the finished hierarchy.
    static void Activate(GameObject* root) {
        root->AwakeTree();
        root->RefreshActivity();
    }

    // GetRootGameObjects returns its own list, so the loop is not disturbed if destroying a root
    // changes the scene's.
    static void DestroyScene(Scene& scene) {
        for (GameObject* root : scene.GetRootGameObjects()) root->DestroyNow();
    }

private:
    template <class T>
    void Read(const Json& j, T& out) {
        FieldCodec<T>::Read(j, out, ctx_);
    }

    [[noreturn]] void Fail(const std::string& path, const std::string& problem) {
        throw ContentError(ctx_.file, "object '" + path + "': " + problem);
    }

    // `true` means a RectTransform with its default anchors, pivot and size. With an object, only
    // the keys present are changed.
    void ReadRect(const Json& j, RectTransform* rt, const std::string& here) {
        if (j == true) return;
        if (!j.is_object()) Fail(here, "'rect' must be true or an object");
        // Each key's place is built from this saved text. Without it the names would pile up from
        // key to key, and later errors on the object would still mention the rect.
        std::string outer = ctx_.where;
        for (auto it = j.begin(); it != j.end(); ++it) {
            ctx_.where = outer + " rect '" + it.key() + "'";
            const std::string& k = it.key();
            if (k == "anchorMin") Read(*it, rt->anchorMin);
            else if (k == "anchorMax") Read(*it, rt->anchorMax);
            else if (k == "pivot") Read(*it, rt->pivot);
            else if (k == "sizeDelta") Read(*it, rt->sizeDelta);
            else if (k == "anchoredPosition") {
                Vector2 p;
                Read(*it, p);
                rt->set_anchoredPosition(p);
            } else Fail(here, "unknown rect key '" + k + "'");
        }
        ctx_.where = outer;
    }

    // Fields are read before the component is attached, so a bad field leaves the object without
    // that component rather than with a half-filled one.
    void BuildComponent(const Json& cj, GameObject* obj, const std::string& here) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            Fail(here, "a component needs a \"type\" text");
        std::string type = cj["type"].get<std::string>();
        const ComponentType* info = ComponentRegistry::Instance().Find(type);
        if (!info) Fail(here, "unknown component type '" + type + "'");
        if (type == "Transform" || type == "RectTransform") Fail(here, "the transform is given by the object's own keys");
        for (auto it = cj.begin(); it != cj.end(); ++it)
            if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
                Fail(here, "component '" + type + "': unknown key '" + it.key() + "'");
        auto comp = info->make();
        ctx_.where = "object '" + here + "' component '" + type + "'";
        // Static, so that `fields` can refer to it without a copy or a dangling reference when the
        // key is absent.
        static const Json empty = Json::object();
        const Json& fields = cj.contains("fields") ? cj["fields"] : empty;
        if (!fields.is_object()) ctx_.Fail("'fields' must be an object");
        FieldReader reader(fields, ctx_);
        info->read(*comp, reader);
        // Has to follow the read: until the type has asked for its fields, there is no telling
        // which keys are left over.
        reader.CheckUnknown();
        Component* attached = obj->Attach(std::move(comp));
        if (cj.contains("enabled")) {
            bool enabled = true;
            Read(cj["enabled"], enabled);
            // "enabled" must be readable as a bool on any component, but it takes effect only on a
            // Behaviour.
            if (auto* b = dynamic_cast<Behaviour*>(attached)) b->set_enabled(enabled);
        }
    }

    // Turns a JSON reference into a live pointer. {"ref": "o1"} gives the object itself, adding
    // "componentIndex": 2 gives the third entry of its component list, and adding "component"
    // gives one found by type name. If both are present the index wins.
    Object* Resolve(const Json& v, const std::string& where) {
        auto fail = [&](const std::string& problem) -> Object* {
            throw ContentError(ctx_.file, where + ": " + problem);
        };
        if (v.is_object() && v.contains("external")) {
            auto index = NumberAs<size_t>(v["external"], false);
            // Without an externals list, as when a scene or template file is loaded, this form is
            // refused. With a list of two entries, only 0 and 1 are accepted.
            if (!index || !externals_ || *index >= externals_->size()) return fail("bad external reference " + v.dump());
            return (*externals_)[*index].get();
        }
        if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string())
            return fail("a reference is {\"ref\": \"<id>\"} (optionally with \"component\"), got " + v.dump());
        auto it = ids_.find(v["ref"].get<std::string>());
        if (it == ids_.end()) return fail("reference to unknown id '" + v["ref"].get<std::string>() + "'");
        GameObject* obj = it->second;
        if (v.contains("componentIndex")) {
            auto index = NumberAs<size_t>(v["componentIndex"], false);
            if (!index) return fail("\"componentIndex\" must be a whole number, got " + v.dump());
            if (*index >= obj->components().size()) return fail("component index out of range in " + v.dump());
            return obj->components()[*index].get();
        }
        if (v.contains("component")) {
            if (!v["component"].is_string()) return fail("\"component\" must be a type name, got " + v.dump());
            std::string type = v["component"].get<std::string>();
            Component* c = obj->GetComponentByTypeName(type);
            if (!c) return fail("object '" + obj->name() + "' has no component '" + type + "'");
            return c;
        }
        return obj;
    }

    ReadContext ctx_;
    const std::vector<Ref<Object>>* externals_;
    // Plain pointers to objects owned elsewhere, needed until ResolveReferences has run.
    std::map<std::string, GameObject*> ids_;
    GameObject* root_ = nullptr;
};


std::filesystem::path SceneLoader::ScenePath(const std::filesystem::path& contentRoot, const std::string& name) {
    return contentRoot / "scenes" / (name + ".json");
}

// The objects of the returned scene are built and linked but not yet awakened. On any failure no
// scene is returned.
std::unique_ptr<Scene> SceneLoader::LoadScene(const std::filesystem::path& contentRoot, const std::string& name) {
    auto file = ScenePath(contentRoot, name);
    // Any ".." is refused, even inside a word as in "a..b", and reported the same way as a missing
    // file.
    if (name.empty() || name.find("..") != std::string::npos || !std::filesystem::exists(file))
        throw ContentError(file.string(), "scene '" + name + "' does not exist");
    Json doc = ReadJsonFile(file);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        throw ContentError(file.string(), "a scene is {\"objects\": [...]}");
    auto scene = std::make_unique<Scene>(name);
    // One builder for the whole file, so objects may refer to each other across roots.
    HierarchyBuilder builder(file.string(), nullptr);
    try {
        builder.Reading([&] {
            for (auto& j : doc["objects"]) builder.Build(j, nullptr, scene.get(), "");
            builder.ResolveReferences();
        });
    } catch (...) {
        // A scene can have several roots while the builder remembers only the first, so cleanup
        // goes through the scene and not through BuildGuarded.
        HierarchyBuilder::DestroyScene(*scene);
        throw;
    }
    return scene;
}

// Only the outer shape is checked and no object is made, so an unknown key or component type
// inside "root" shows up when the template is built. Other top-level keys are ignored.
std::shared_ptr<Template> SceneLoader::ParseTemplate(const Json& doc, const std::string& name, const std::string& file) {
    if (!doc.is_object() || !doc.contains("root") || !doc["root"].is_object())
        throw ContentError(file, "a template is {\"root\": {...}}");
    return std::make_shared<Template>(name, doc["root"], file);
}

std::shared_ptr<Template> SceneLoader::LoadTemplateFile(const std::filesystem::path& file, const std::string& name) {
    return ParseTemplate(ReadJsonFile(file), name, file.string());
}

// Keeps the name given in the template, whereas Instantiate appends "(Clone)".
GameObject* SceneLoader::Build(const Template& tpl, Transform* parent) {
    HierarchyBuilder builder(tpl.file(), nullptr);
    GameObject* obj = HierarchyBuilder::BuildGuarded(builder, tpl.root(), parent ? parent->gameObject() : nullptr,
                                   Engine::Current().SceneForNewObjects());
    HierarchyBuilder::Activate(obj);
    return obj;
}

namespace {
// Numbers the tree depth-first by the size of the map before each insertion: the root is "o0", its
// first child "o1", and that child's own first child "o2".
void CollectIds(const GameObject& obj, std::map<const GameObject*, std::string>& ids) {
    ids.emplace(&obj, "o" + std::to_string(ids.size()));
    for (auto& c : obj.children()) CollectIds(*c, ids);
}

// The inverse of HierarchyBuilder::Build, so a key added in one must be handled in the other:
// Build rejects keys it does not know. `ids` must already cover the whole tree, since at() throws
// for an object that is not in it.
Json CaptureObject(const GameObject& obj, const std::map<const GameObject*, std::string>& ids, WriteContext& ctx) {
    Json j = Json::object();
    j["name"] = obj.name();
    j["id"] = ids.at(&obj);
    j["active"] = obj.activeSelf();
    j["layer"] = obj.layer;
    j["tag"] = obj.tag;
    const Transform* t = obj.transform();
    j["position"] = FieldCodec<Vector3>::Write(t->localPosition(), ctx);
    j["rotation"] = FieldCodec<Quaternion>::Write(t->localRotation(), ctx);
    j["scale"] = FieldCodec<Vector3>::Write(t->localScale(), ctx);
    if (auto* rt = dynamic_cast<const RectTransform*>(t)) {
        j["rect"] = {{"anchorMin", FieldCodec<Vector2>::Write(rt->anchorMin, ctx)},
                     {"anchorMax", FieldCodec<Vector2>::Write(rt->anchorMax, ctx)},
                     {"pivot", FieldCodec<Vector2>::Write(rt->pivot, ctx)},
                     {"sizeDelta", FieldCodec<Vector2>::Write(rt->sizeDelta, ctx)},
                     {"anchoredPosition", FieldCodec<Vector2>::Write(rt->anchoredPosition(), ctx)}};
    }
    Json comps = Json::array();
    auto& registry = ComponentRegistry::Instance();
    // Starts at 1 because the transform's values are already written as the object's own keys, and
    // BuildComponent refuses a Transform in the component list.
    for (size_t i = 1; i < obj.components().size(); ++i) {
        const Component& c = *obj.components()[i];
        if (c.IsDead()) continue;
        const ComponentType* type = registry.Find(c);
        if (!type) {
            Log::Warning("Instantiate: component of an unregistered type on '" + obj.name() + "' is not copied");
            continue;
        }
        FieldWriter writer(ctx);
        type->write(c, writer);
        Json cj = {{"type", type->name}, {"fields", writer.out}};
        if (auto* b = dynamic_cast<const Behaviour*>(&c)) cj["enabled"] = b->enabled();
        comps.push_back(std::move(cj));
    }
    if (!comps.empty()) j["components"] = std::move(comps);
    Json children = Json::array();
    for (auto& child : obj.children())
        if (!child->IsDead()) children.push_back(CaptureObject(*child, ids, ctx));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
}
}  // namespace

Json SceneLoader::Capture(const GameObject& root, std::vector<Ref<Object>>& externals) {
    std::map<const GameObject*, std::string> ids;
    // Ids are handed out before anything is written, because a field may refer to an object that
    // comes later in the tree.
    CollectIds(root, ids);
    WriteContext ctx;
    // Targets inside the tree become a local "ref", with the position in the component list when
    // the target is a component. Everything else is appended to `externals` and written as its
    // index there: if the list already holds two entries, the next one becomes 2. An outside
    // object referred to twice gets two entries.
    ctx.refer = [&](const Object* o) -> Json {
        if (auto* go = dynamic_cast<const GameObject*>(o)) {
            if (auto it = ids.find(go); it != ids.end()) return {{"ref", it->second}};
        } else if (auto* c = dynamic_cast<const Component*>(o)) {
            if (auto it = ids.find(c->gameObject()); it != ids.end()) {
                auto& list = c->gameObject()->components();
                for (size_t i = 0; i < list.size(); ++i)
                    if (list[i].get() == c) return {{"ref", it->second}, {"componentIndex", i}};
            }
        }
        externals.push_back(Ref<Object>(const_cast<Object*>(o)));
        return {{"external", externals.size() - 1}};
    };
    return CaptureObject(root, ids, ctx);
}

namespace {
// Leaves the copy unactivated, so the caller can still set its pose before anything wakes up.
GameObject* BuildCopy(const Json& root, const std::string& file, const std::vector<Ref<Object>>* externals,
                      Transform* parent) {
    HierarchyBuilder builder(file, externals);
    GameObject* obj = HierarchyBuilder::BuildGuarded(builder, root, parent ? parent->gameObject() : nullptr,
                                   Engine::Current().SceneForNewObjects());
    obj->set_name(obj->name() + "(Clone)");
    return obj;
}
}  // namespace

// A null or dead original gives null rather than an error. With a parent and worldPositionStays,
// the copy takes over the original's world position and rotation; the scale is not adjusted.
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original || original->IsDead()) return nullptr;
    // Object by object, as the template form would give it: a template asset is built into its
    // prefab once, when it is loaded, and every instance is copied from that.
    GameObject* copy = HierarchyCloner::Clone(*original, parent ? parent->gameObject() : nullptr,
                                              Engine::Current().SceneForNewObjects());
    copy->set_name(copy->name() + "(Clone)");
    if (parent && worldPositionStays) {
        copy->transform()->set_position(original->transform()->position());
        copy->transform()->set_rotation(original->transform()->rotation());
    }
    HierarchyBuilder::Activate(copy);
    return copy;
}

GameObject* Instantiate(const Template& tpl, Transform* parent, bool worldPositionStays) {
    GameObject* copy = BuildCopy(tpl.root(), tpl.file(), nullptr, parent);
    if (parent && worldPositionStays) {
        // The template's own transform is a world pose: keep it under the new parent.
        Vector3 p = copy->transform()->localPosition();
        // Both values are read before either is set, because setting the world pose changes the
        // local one. For example, with a template position of (5, 0, 0) under an unrotated,
        // unscaled parent at (2, 0, 0), the copy would sit at (7, 0, 0) in the world; this puts it
        // back at (5, 0, 0).
        Quaternion q = copy->transform()->localRotation();
        copy->transform()->set_position(p);
        copy->transform()->set_rotation(q);
    }
    HierarchyBuilder::Activate(copy);
    return copy;
}

}  // namespace engine
