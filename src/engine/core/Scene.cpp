/*
 * Keeps a scene's list of owned root objects and turns scene-load calls into switch requests. The
 * new scene is read and built inside the call, so a ContentError reaches the caller before a
 * switch is requested; the Engine swaps the scene in later.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/async/AsyncOperation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}
// Defined here, where GameObject is a complete type, because destroying the unique_ptr roots needs
// it.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (auto& r : roots_)
        if (!r->IsDead()) out.push_back(r.get());
    return out;
}

void Scene::AddRoot(std::unique_ptr<GameObject> obj) {
    obj->scene_ = this;
    obj->parentObject_ = nullptr;
    roots_.push_back(std::move(obj));
}

// Hands ownership to the caller, or returns null when obj is not a root of this scene; dropping
// the result deletes the object.
std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* obj) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == obj; });
    if (it == roots_.end()) return nullptr;
    auto owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode) {
    Engine& e = Engine::Current();
    e.RequestSceneSwitch(SceneLoader::LoadScene(e.settings().contentRoot, name), nullptr);
}

namespace {
// A scene load: the file is read at once; the operation reports 0.9 until activation is
// allowed, and completes in the frame whose scene-switch slot swaps the scene in.
class SceneLoadOperation : public AsyncOperation {};
}  // namespace

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode) {
    Engine& e = Engine::Current();
    auto scene = SceneLoader::LoadScene(e.settings().contentRoot, name);
    auto op = std::make_shared<SceneLoadOperation>();
    op->SetProgress(0.9f);
    e.RequestSceneSwitch(std::move(scene), op);
    return op;
}

Scene* SceneManager::GetActiveScene() { return Engine::Current().activeScene(); }

// Tells only that the file is there; its content is not read, so loading it can still throw.
bool SceneManager::SceneExists(const std::string& name) {
    return std::filesystem::exists(SceneLoader::ScenePath(Engine::Current().settings().contentRoot, name));
}

}  // namespace engine
