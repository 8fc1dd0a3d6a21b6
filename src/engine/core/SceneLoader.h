#pragma once
// Builds object hierarchies from content JSON (scenes and templates) and deep-copies them.
// The format is documented in docs/content-format.md.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Fields.h"

namespace engine {

class GameObject;
class Transform;
class Scene;

// A parsed object hierarchy that can be instantiated any number of times.
class Template {
public:
    Template(std::string name, Json root, std::string file) : name_(std::move(name)), root_(std::move(root)), file_(std::move(file)) {}
    const std::string& name() const { return name_; }
    const Json& root() const { return root_; }
    const std::string& file() const { return file_; }

private:
    std::string name_;
    Json root_;
    std::string file_;
};

class SceneLoader {
public:
    // Reads "<content>/scenes/<name>.json" into a new scene; throws ContentError.
    static std::unique_ptr<Scene> LoadScene(const std::filesystem::path& contentRoot, const std::string& name);
    static std::filesystem::path ScenePath(const std::filesystem::path& contentRoot, const std::string& name);
    // Reads a template file ({"root": {...object...}}); throws ContentError.
    static std::shared_ptr<Template> LoadTemplateFile(const std::filesystem::path& file, const std::string& name);
    static std::shared_ptr<Template> ParseTemplate(const Json& doc, const std::string& name, const std::string& file);

    // Builds a hierarchy under `parent` (or at the root of the active scene); throws ContentError.
    static GameObject* Build(const Template& tpl, Transform* parent);
    // Serialises a live hierarchy into the template form (references inside it become local ids).
    static Json Capture(const GameObject& root, std::vector<Ref<Object>>& externals);
};

// Deep copy of a hierarchy: references between objects inside it point into the copy.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const Template& tpl, Transform* parent = nullptr, bool worldPositionStays = false);

}  // namespace engine
