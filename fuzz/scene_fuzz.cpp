// Scene and template files (one object format), with every subsystem's component types
// registered, so that each component's field list is read from the input. Oracles: the loader
// answers with the scene or a ContentError, nothing else; a scene that loads captures into the
// template form and that form loads again (the path cloning takes).
#include <string>

#include "FuzzSupport.h"
#include "app/Modules.h"
#include "engine/core/ContentError.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"

namespace {

// Each root is captured on its own, and each capture numbers its local ids from the start; a scene
// file holds every root, so the ids of root `n` (and the references to them, which never leave
// their root here) get the prefix "r<n>_" to stay unique in the file.
void PrefixRefs(engine::Json& value, const std::string& prefix) {
    if (value.is_object()) {
        if (auto ref = value.find("ref"); ref != value.end() && ref->is_string())
            *ref = prefix + ref->get<std::string>();
        for (auto& [key, member] : value.items()) PrefixRefs(member, prefix);
    } else if (value.is_array()) {
        for (auto& element : value) PrefixRefs(element, prefix);
    }
}

void PrefixIds(engine::Json& object, const std::string& prefix) {
    if (auto id = object.find("id"); id != object.end() && id->is_string()) *id = prefix + id->get<std::string>();
    if (auto components = object.find("components"); components != object.end()) PrefixRefs(*components, prefix);
    if (auto children = object.find("children"); children != object.end() && children->is_array())
        for (auto& child : *children) PrefixIds(child, prefix);
}

void Discard(std::unique_ptr<engine::Scene>& scene) {
    for (engine::GameObject* root : scene->GetRootGameObjects()) engine::Object::DestroyImmediate(root);
    scene.reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool registered = [] {
        fuzz::SharedEngine();
        app::RegisterModules();
        return true;
    }();
    (void)registered;
    static const auto content = fuzz::FreshDir("scene-content");
    fuzz::WriteFile(content / "scenes" / "fuzz.json", fuzz::Text(data, size));

    std::unique_ptr<engine::Scene> scene;
    try {
        scene = engine::SceneLoader::LoadScene(content, "fuzz");
    } catch (const engine::ContentError&) {
        return 0;
    }
    engine::Json objects = engine::Json::array();
    bool external = false;
    for (engine::GameObject* root : scene->GetRootGameObjects()) {
        std::vector<engine::Ref<engine::Object>> externals;
        engine::Json object = engine::SceneLoader::Capture(*root, externals);
        PrefixIds(object, "r" + std::to_string(objects.size()) + "_");
        objects.push_back(std::move(object));
        external |= !externals.empty();  // a reference across roots: not a scene file any more
    }
    Discard(scene);
    if (external) return 0;
    std::string captured = engine::Json{{"objects", objects}}.dump();
    fuzz::WriteFile(content / "scenes" / "fuzz.json", captured);
    try {
        scene = engine::SceneLoader::LoadScene(content, "fuzz");
    } catch (const engine::ContentError& e) {
        fuzz::Fail(std::string("a captured scene does not load again: ") + e.what() + "\n" + captured);
    }
    Discard(scene);
    return 0;
}
