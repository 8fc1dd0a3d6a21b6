#pragma once
// A client's view of the built-in resource loader: the resource objects it has taken (each
// once, with one reference of its own), shared with every other loader through the global pool,
// and given back one by one or all at once. The last reference given back unloads the asset.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/ResObject.h"

namespace Util::Res {

class IResourcesLoader {
public:
    virtual ~IResourcesLoader() = default;
    virtual engine::Object* LoadSync(const std::string& path) = 0;
    virtual void LoadAsync(const std::string& path, std::function<void(engine::Object*)> onLoad) = 0;
    virtual void Release(const std::shared_ptr<IResources>& resource) = 0;
    virtual void Release(const std::string& path) = 0;
    virtual void ReleaseAll() = 0;
};

class ResLoader : public IResourcesLoader {
public:
    // Every loaded (or loading, or failed) resource object, shared by all loaders.
    static std::vector<std::shared_ptr<ResObject>>& GLOBAL_LOADED_ASSETS_POOL();

    // The pooled object's current asset, or a new object loaded at once; null when it is not
    // a T.
    template <class T>
    T* LoadSync(const std::string& path) {
        return dynamic_cast<T*>(LoadSync(path));
    }
    // A pooled object: onLoad at once with its current asset (null while it is still loading).
    // Otherwise a queued load: onLoad with the asset when it succeeds (null when it is not a T);
    // a failure is logged and onLoad is not called.
    template <class T>
    void LoadAsync(const std::string& path, std::function<void(T*)> onLoad) {
        LoadAsync(path, [onLoad = std::move(onLoad)](engine::Object* asset) {
            if (onLoad) onLoad(dynamic_cast<T*>(asset));
        });
    }

    engine::Object* LoadSync(const std::string& path) override;
    void LoadAsync(const std::string& path, std::function<void(engine::Object*)> onLoad) override;
    // Takes one occurrence out of this loader's pool (when there) and gives one reference back.
    void Release(const std::shared_ptr<IResources>& resource) override;
    // Release of this loader's object for the path; nothing when it has none.
    void Release(const std::string& path) override;
    // Gives back one reference per object of this loader, in order, and empties its pool.
    void ReleaseAll() override;

    const std::vector<std::shared_ptr<ResObject>>& loadedAssetsPool() const { return _loadedAssetsPool; }

private:
    // A new object for the path with one reference, in this loader's pool and the global one.
    std::shared_ptr<ResObject> LoadInit(const std::string& path);
    // This loader's object for the path (no new reference); else the global pool's, which
    // this loader then takes with a reference of its own; else null.
    std::shared_ptr<ResObject> TryGetFromPool(const std::string& path);

    std::vector<std::shared_ptr<ResObject>> _loadedAssetsPool;
};

}  // namespace Util::Res
