#pragma once
// The game's front to the addressable asset system: a process-wide cache of loaded assets and
// their load operations, keyed by asset key and type ("Prefabs/Hud_GameObject"), with
// synchronous, callback and awaitable loads, loads by label with progress, and release.
#include <functional>
#include <list>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoader.h"
#include "engine/resources/Addressables.h"
#include "engine/resources/Asset.h"

class AddressableUtils {
public:
    using ObjectCallback = std::function<void(engine::Object*)>;

    // The cache key of an asset key and a type: "<name>_<short type name>".
    template <class T>
    static std::string CacheKey(const std::string& name) {
        return name + "_" + engine::TypeName<T>::value;
    }

    // Cached, or loaded synchronously. With a callback the load is asynchronous: null comes back
    // at once (unless cached) and the asset arrives through the callback.
    template <class T>
    static T* Load(const std::string& name, std::function<void(T*)> callback = nullptr) {
        ObjectCallback cb;
        if (callback) cb = [callback](engine::Object* o) { callback(dynamic_cast<T*>(o)); };
        return dynamic_cast<T*>(LoadObject(name, engine::TypeName<T>::value, std::move(cb)));
    }

    // Loads (without looking at the cache first), caches and returns; a failing load fails
    // the task.
    template <class T>
    static engine::Task<T*> LoadAsync(std::string name) {
        engine::Object* obj = co_await LoadObjectAsync(std::move(name), engine::TypeName<T>::value);
        co_return dynamic_cast<T*>(obj);
    }

    // Loads every asset of a label in catalog order, one after the other; `loadCall(count)`
    // after each with the number loaded so far.
    template <class T>
    static engine::Task<std::vector<T*>> LoadByLabel(std::string label, std::function<void(int)> loadCall = nullptr) {
        auto objects = co_await LoadObjectsByLabel(std::move(label), engine::TypeName<T>::value, std::move(loadCall));
        std::vector<T*> out;
        out.reserve(objects.size());
        for (auto* o : objects) out.push_back(dynamic_cast<T*>(o));
        co_return out;
    }

    // Loads several labels one after the other with one overall progress: `loadCall` receives
    // loaded / total after every asset, rounded to four decimal places. Labels that name no
    // templates ("gameObject"), audio ("audio") or materials ("materials") are skipped, though
    // their assets count in the total.
    static engine::Task<void> LoadByLabelGroup(std::vector<std::string> list, std::function<void(float)> loadCall = nullptr);

    // Load<T>(name) without a callback, then the engine's instantiate. Throws when the asset
    // cannot be loaded (there is nothing to instantiate).
    template <class T>
    static T* Instantiate(const std::string& name) {
        return InstantiateAs<T>(name, nullptr, false);
    }
    template <class T>
    static T* Instantiate(const std::string& name, engine::Transform* parent) {
        return InstantiateAs<T>(name, parent, false);
    }
    template <class T>
    static T* Instantiate(const std::string& name, engine::Transform* parent, bool worldPositionStays) {
        return InstantiateAs<T>(name, parent, worldPositionStays);
    }

    template <class T>
    static void Release(const std::string& name) {
        Release(CacheKey<T>(name));
    }
    // Releases a cached asset by cache key and forgets it; an unknown key does nothing.
    static void Release(const std::string& key);
    static void Release(engine::Object* obj);
    static void Release(const engine::AsyncOperationHandle& handle);
    static bool ReleaseInstance(engine::Object* obj);
    // Releases everything cached, then every recorded operation still valid.
    static void ReleaseAll();

    // Inspection: the cached asset of a cache key (null when none), whether an operation is
    // recorded, and the number of cached assets.
    static engine::Object* Cached(const std::string& key);
    static bool HasOperation(const std::string& key);
    static size_t CacheCount();
    // Forgets the cache without releasing anything, as a new process starts (tests).
    static void ResetForNewProcess();

    // The type-erased forms behind the templates (the Lua binding calls them by type name).
    static engine::Object* LoadObject(const std::string& name, const std::string& type, ObjectCallback callback);
    static engine::Task<engine::Object*> LoadObjectAsync(std::string name, std::string type);
    static engine::Task<std::vector<engine::Object*>> LoadObjectsByLabel(std::string label, std::string type,
                                                                         std::function<void(int)> loadCall);
    // loaded / total in 32-bit float, rounded half to even to four decimal places.
    static float GroupProgress(int loaded, int total);

private:
    template <class T>
    static T* InstantiateAs(const std::string& name, engine::Transform* parent, bool worldPositionStays) {
        static_assert(std::is_same_v<T, engine::GameObject> || std::is_same_v<T, engine::Transform>,
                      "only templates (GameObject or Transform) can be instantiated");
        T* original = Load<T>(name);
        if (!original) throw std::runtime_error("Instantiate: the asset '" + name + "' could not be loaded");
        if constexpr (std::is_same_v<T, engine::GameObject>) {
            return engine::Instantiate(original, parent, worldPositionStays);
        } else {
            return engine::Instantiate(original->gameObject(), parent, worldPositionStays)->transform();
        }
    }

    static void Store(const std::string& key, engine::Object* asset, const engine::AsyncOperationHandle& handle);

    // _assetsDict and _handleDict keep their insertion order, which ReleaseAll follows.
    struct RecordedOperation {
        engine::AsyncOperationHandle handle;
        int references = 0;  // the loads whose reference the cache holds for this key
    };
    static std::list<std::pair<std::string, engine::Ref<engine::Object>>> _assetsDict;
    static std::list<std::pair<std::string, RecordedOperation>> _handleDict;
};
