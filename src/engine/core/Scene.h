#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class AsyncOperation;

// A loaded scene: it owns its root objects.
class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(roots_.size()); }

private:
    friend class GameObject;
    friend class Transform;
    friend class Engine;
    friend class SceneLoader;
    friend class HierarchyBuilder;
    friend class HierarchyCloner;
    void AddRoot(std::unique_ptr<GameObject> obj);
    std::unique_ptr<GameObject> TakeRoot(GameObject* obj);

    std::string name_;
    bool loaded_ = true;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

enum class LoadSceneMode { Single };

// Scene loading from the content folder ("scenes/<name>.json").
class SceneManager {
public:
    // Replaces the active scene at the start of the next frame; everything not marked to
    // survive is destroyed. Throws ContentError when the scene does not exist or is malformed.
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads in the background; with allowSceneActivation false the operation's progress stops
    // at 0.9 until activation is allowed.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                           LoadSceneMode mode = LoadSceneMode::Single);
    static Scene* GetActiveScene();
    static bool SceneExists(const std::string& name);
};

}  // namespace engine
