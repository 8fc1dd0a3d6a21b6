#include "inspect/MapExtras.h"

#include <memory>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/inspect/ShotLog.h"
#include "engine/tween/PathTween.h"
#include "engine/tween/TweenManager.h"
#include "npc/NpcBase.h"

namespace inspect {

namespace {

using FPS::Scripts::Npc::NpcBase;

// The waypoints, in world space, of the path tween moving each transform that one moves.
std::unordered_map<const engine::Object*, std::vector<engine::Vector3>> Paths() {
    std::unordered_map<const engine::Object*, std::vector<engine::Vector3>> paths;
    engine::TweenManager::Instance().ForEachActive([&paths](const std::shared_ptr<engine::Tween>& tween) {
        const auto* path = dynamic_cast<const engine::PathTween*>(tween.get());
        if (!path || !path->target() || paths.count(path->target())) return;
        auto* t = dynamic_cast<const engine::Transform*>(path->target());
        if (!t) return;
        std::vector<engine::Vector3> points = path->path().waypoints();
        if (path->isLocal() && t->parent())
            for (engine::Vector3& p : points) p = t->parent()->TransformPoint(p);
        paths.emplace(t, std::move(points));
    });
    return paths;
}

}  // namespace

const char* NpcStateColour(int state) {
    switch (static_cast<NpcBase::NpcState>(state)) {
        case NpcBase::NpcState::BORN: return "#a0aec0";
        case NpcBase::NpcState::IDLE: return "#38a169";
        case NpcBase::NpcState::WALK: return "#3182ce";
        case NpcBase::NpcState::RUN: return "#805ad5";
        case NpcBase::NpcState::FALLDOWN: return "#1a202c";
        case NpcBase::NpcState::SHOOT: return "#e53e3e";
        case NpcBase::NpcState::BOMB: return "#dd6b20";
        case NpcBase::NpcState::SCARED: return "#d69e2e";
        case NpcBase::NpcState::ESCAPE: return "#319795";
    }
    return "#718096";
}

engine::SceneSvgInfo MapInfo(const engine::Engine& engine, long long frame) {
    engine::SceneSvgInfo info(frame, engine.time);
    auto paths = Paths();
    for (engine::Scene* scene : engine.loadedScenes()) {
        for (engine::GameObject* root : scene->GetRootGameObjects()) {
            for (NpcBase* npc : root->GetComponentsInChildren<NpcBase>()) {
                std::string state = NpcBase::StateName(npc->currentState);
                engine::SceneSvgMarker marker;
                marker.position = npc->transform()->position();
                marker.label = "#" + std::to_string(npc->Id) + " " + state;
                marker.title = npc->gameObject()->name() + " (NPC " + std::to_string(npc->Id) + ", " + state +
                               (npc->isDeath ? ", dead" : "") + ")";
                marker.colour = NpcStateColour(static_cast<int>(npc->currentState));
                if (auto it = paths.find(npc->transform()); it != paths.end()) marker.path = it->second;
                info.markers.push_back(std::move(marker));
            }
        }
    }
    for (const engine::ShotRecord& shot : engine::ShotLog::Recent()) info.shots.push_back({shot.origin, shot.end, shot.hits});
    return info;
}

}  // namespace inspect
