#pragma once
// Assets made while the game runs (a texture decoded from a downloaded or patched file, a clip
// decoded from a download) belong to the running engine, as packaged assets belong to the asset
// database: callers get a plain pointer and hold it as a Ref. Such an asset lives until it is
// destroyed (Object::Destroy / DestroyImmediate) or its engine ends; its memory is given back at
// the next collection, which runs whenever another one is adopted and on
// Resources::UnloadUnusedAssets. Main thread only; adopting needs a running engine
// (std::logic_error otherwise), and with none there is nothing to collect or count.
#include <cstddef>
#include <memory>

#include "engine/resources/Asset.h"

namespace engine {

class RuntimeAssets {
public:
    // Takes ownership; null stays null.
    template <class T>
    static T* Adopt(std::unique_ptr<T> asset) {
        T* raw = asset.get();
        if (raw) AdoptObject(std::move(asset));
        return raw;
    }
    // Frees the memory of every adopted asset that has been destroyed.
    static void Collect();
    // Adopted assets whose memory is still held (destroyed or not).
    static size_t Count();

private:
    static void AdoptObject(std::unique_ptr<Asset> asset);
};

}  // namespace engine
