#include "engine/resources/RuntimeAssets.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

namespace {

// The running engine's adopted assets; whatever is left of them goes with the engine.
struct Store {
    std::vector<std::unique_ptr<Asset>> assets;

    void Collect() {
        std::erase_if(assets, [](const std::unique_ptr<Asset>& a) { return a->IsDead(); });
    }
};

Store& TheStore() { return Engine::Current().Get<Store>(); }

}  // namespace

void RuntimeAssets::AdoptObject(std::unique_ptr<Asset> asset) {
    auto& s = TheStore();
    s.Collect();
    s.assets.push_back(std::move(asset));
}

void RuntimeAssets::Collect() {
    if (Engine::HasCurrent()) TheStore().Collect();
}

size_t RuntimeAssets::Count() { return Engine::HasCurrent() ? TheStore().assets.size() : 0; }

}  // namespace engine
