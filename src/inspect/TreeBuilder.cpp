#include "inspect/TreeBuilder.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/inspect/ObjectJson.h"

namespace inspect {

void TreeBuilder::List(const engine::GameObject* go, int parent, int scene) {
    if (go->IsDead()) return;
    int self = static_cast<int>(entries_.size());
    entries_.push_back({engine::Ref<engine::GameObject>(const_cast<engine::GameObject*>(go)), parent, scene, {}, false});
    for (const auto& child : go->children()) List(child.get(), self, scene);
}

void TreeBuilder::Begin(const engine::Engine& engine, long long frame) {
    entries_.clear();
    scenes_.clear();
    next_ = 0;
    startFrame_ = frame;
    for (engine::Scene* scene : engine.loadedScenes()) {
        int index = static_cast<int>(scenes_.size());
        scenes_.push_back(scene->name());
        for (engine::GameObject* root : scene->GetRootGameObjects()) List(root, -1, index);
    }
    building_ = true;
}

std::optional<TreeSnapshot> TreeBuilder::Continue(SteadyClock::time_point deadline, long long frame) {
    if (!building_) return std::nullopt;
    do {
        if (next_ == entries_.size()) {
            building_ = false;
            return Assemble(frame);
        }
        Entry& e = entries_[next_++];
        if (engine::GameObject* go = e.object.get()) {
            e.node = engine::ObjectNodeJson(*go);
            e.written = true;
        }
    } while (SteadyClock::now() < deadline);
    return std::nullopt;
}

TreeSnapshot TreeBuilder::Assemble(long long frame) {
    TreeSnapshot snapshot;
    std::vector<std::vector<int>> children(entries_.size());
    std::vector<std::vector<int>> roots(scenes_.size());
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        (e.parent < 0 ? roots[e.scene] : children[e.parent]).push_back(static_cast<int>(i));
    }
    // Depth first; an object left out takes its children with it (they went with it).
    auto build = [&](auto& self, int i) -> Json {
        Entry& e = entries_[i];
        Json node = std::move(e.node);
        snapshot.ids.insert(node["id"].get<int>());
        Json kids = Json::array();
        for (int c : children[i])
            if (entries_[c].written) kids.push_back(self(self, c));
        node["children"] = std::move(kids);
        return node;
    };
    Json scenes = Json::array();
    for (size_t s = 0; s < scenes_.size(); ++s) {
        Json objects = Json::array();
        for (int r : roots[s])
            if (entries_[r].written) objects.push_back(build(build, r));
        scenes.push_back({{"name", scenes_[s]}, {"objects", std::move(objects)}});
    }
    snapshot.tree = {{"frame", startFrame_}, {"completedAtFrame", frame}, {"objectCount", snapshot.ids.size()},
                     {"scenes", std::move(scenes)}};
    entries_.clear();
    return snapshot;
}

TreeSnapshot TreeBuilder::Build(const engine::Engine& engine, long long frame) {
    TreeBuilder builder;
    builder.Begin(engine, frame);
    for (;;)
        if (auto done = builder.Continue(SteadyClock::time_point::max(), frame)) return std::move(*done);
}

}  // namespace inspect
