#include "engine/resources/RuntimeAssets.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace engine {

namespace {

// Assets are made and destroyed on the main thread, but a decoder may hand one over from a
// loading thread; the lock keeps the list itself consistent.
struct Store {
    std::mutex mutex;
    std::vector<std::unique_ptr<Asset>> assets;

    void CollectLocked() {
        std::erase_if(assets, [](const std::unique_ptr<Asset>& a) { return a->IsDead(); });
    }
};

Store& TheStore() {
    static Store store;
    return store;
}

}  // namespace

void RuntimeAssets::AdoptObject(std::unique_ptr<Asset> asset) {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.CollectLocked();
    s.assets.push_back(std::move(asset));
}

void RuntimeAssets::Collect() {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.CollectLocked();
}

size_t RuntimeAssets::Count() {
    auto& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.assets.size();
}

}  // namespace engine
