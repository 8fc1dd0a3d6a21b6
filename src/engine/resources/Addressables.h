#pragma once
// The addressable asset system: assets found by a key through the content folder's catalog,
// grouped by labels, loaded asynchronously (or completed at once), counted by reference and
// released. Loads complete in a later frame's resumption slot unless completed synchronously.
// Each engine has its own catalog, operations and instances (Engine::Get); they go with it, and
// every call but Shutdown needs a running engine.
#include <filesystem>
#include <string>

#include "engine/resources/AddressablesCatalog.h"
#include "engine/resources/AsyncOperationHandle.h"

namespace engine {

class GameObject;
class Transform;

class Addressables {
public:
    // Reads "<contentRoot>/catalog.json" (a folder without one has no addressable assets) and
    // forgets every operation of an earlier catalog. Throws ContentError naming the file and the
    // place when the catalog does not parse or is malformed.
    static void Initialize(const std::filesystem::path& contentRoot);
    // Releases every operation and forgets the catalog; the next use reads it again. Nothing to
    // do without an engine.
    static void Shutdown();
    static bool IsInitialized();
    static const AddressablesCatalog& Catalog();

    // Loads the first asset whose key (or label) is `key` and that can give `type`. Loading the
    // same key and type again shares the operation and adds a reference. A key without such an
    // entry, or an entry whose file is missing or malformed, fails the operation with an error
    // naming the key (and the file).
    static AsyncOperationHandle LoadAssetAsync(const std::string& key, const std::string& type = "Object");
    template <class T>
    static AssetHandle<T> LoadAssetAsync(const std::string& key) {
        return AssetHandle<T>(LoadAssetAsync(key, TypeName<T>::value));
    }

    // The locations of a key or label, in catalog order (complete at once; release when done).
    static AsyncOperationHandle LoadResourceLocationsAsync(const std::string& keyOrLabel, const std::string& type = "");

    // Instantiates the template of `key`; the instance is given back with ReleaseInstance.
    static AssetHandle<GameObject> InstantiateAsync(const std::string& key, Transform* parent = nullptr,
                                                    bool worldPositionStays = false);

    // Gives back one reference of the operation that loaded `asset` (the latest such load).
    static void Release(Object* asset);
    static void Release(const AsyncOperationHandle& handle);
    // Destroys an instance that InstantiateAsync made and releases its template; false for any
    // other object.
    static bool ReleaseInstance(Object* instance);

    // References held on the assets of `key` (every type), for inspection and tests.
    static int ReferenceCount(const std::string& key);
    // Operations alive (loads, lookups, instances).
    static size_t OperationCount();
};

}  // namespace engine
