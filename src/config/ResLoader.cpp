/*
 * Hands out assets by path, looking in this loader's own pool, then in the global one, and only
 * then creating a resource object and loading it. An entry in _loadedAssetsPool stands for one
 * reference held, so taking an object in retains it and taking it out releases it.
 */
#include "config/ResLoader.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace Util::Res {

std::vector<std::shared_ptr<ResObject>>& ResLoader::GLOBAL_LOADED_ASSETS_POOL() {
    static std::vector<std::shared_ptr<ResObject>> pool;
    return pool;
}

engine::Object* ResLoader::LoadSync(const std::string& path) {
    if (auto pooled = TryGetFromPool(path)) return pooled->asset();
    auto created = LoadInit(path);
    created->LoadSync();
    return created->asset();
}

void ResLoader::LoadAsync(const std::string& path, std::function<void(engine::Object*)> onLoad) {
    if (auto pooled = TryGetFromPool(path)) {
        if (onLoad) onLoad(pooled->resLoadState() == ResLoadState::LOADING ? nullptr : pooled->asset());
        return;
    }
    auto created = LoadInit(path);
    // Registered before the load is queued, so the callback is in place however soon the load
    // ends.
    created->RegisteredLoadDoneEvent([onLoad = std::move(onLoad)](bool success, IResources& resource) {
        if (!success) {
            engine::Log::Error("ResLoader ====> LoadAsync Error!!!!");
            return;
        }
        if (onLoad) onLoad(resource.asset());
    });
    created->LoadAsync();
}

void ResLoader::Release(const std::shared_ptr<IResources>& resource) {
    auto object = std::dynamic_pointer_cast<ResObject>(resource);
    if (!object) return;
    auto it = std::find(_loadedAssetsPool.begin(), _loadedAssetsPool.end(), object);
    if (it != _loadedAssetsPool.end()) _loadedAssetsPool.erase(it);
    object->Release();
}

void ResLoader::Release(const std::string& path) {
    for (const auto& object : _loadedAssetsPool)
        if (object->path() == path) {
            auto found = object;  // Release takes it out of the pool it lives in
            Release(std::static_pointer_cast<IResources>(found));
            // The walk must end here: the release has erased an element, which invalidates the
            // loop's iterators.
            return;
        }
}

void ResLoader::ReleaseAll() {
    // The pool is emptied before the releases, and held keeps each object alive while its last
    // release may take it out of the global pool.
    auto held = std::move(_loadedAssetsPool);
    _loadedAssetsPool.clear();
    for (const auto& object : held) object->Release();
}

std::shared_ptr<ResObject> ResLoader::LoadInit(const std::string& path) {
    auto object = std::make_shared<ResObject>(path);
    object->Retain();
    _loadedAssetsPool.push_back(object);
    GLOBAL_LOADED_ASSETS_POOL().push_back(object);
    return object;
}

std::shared_ptr<ResObject> ResLoader::TryGetFromPool(const std::string& path) {
    // An object found here gets no further reference: two loads of one path by this loader leave
    // the count at 1. A second loader finds it in the global pool below and raises the count to 2.
    for (const auto& object : _loadedAssetsPool)
        if (object->path() == path) return object;
    for (const auto& object : GLOBAL_LOADED_ASSETS_POOL())
        if (object->path() == path) {
            object->Retain();
            _loadedAssetsPool.push_back(object);
            return object;
        }
    return nullptr;
}

}  // namespace Util::Res
