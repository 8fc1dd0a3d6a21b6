/*
 * Collects NPC markers, their tween paths and the recent shots as details for a picture of the
 * scene. Begin indexes the active path tweens by the object they move, Object looks an NPC's
 * transform up in that index while it makes the marker, and End drops the index and adds the
 * shots. MapInfo and MapSvg each gather with a MapExtras of their own, so no path or type answer
 * carries over between pictures.
 */
#include "inspect/MapExtras.h"

#include <cstdint>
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

}  // namespace

// A number that matches no listed state gets the last colour, so the result is never null.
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

// Whether a type is an NPC's is found once: a failed cast walks the whole class tree.
bool MapExtras::IsNpcType(const engine::Component& c) {
    const std::type_info* type = &typeid(c);
    // Two types can share a slot, so the stored pointer is compared before its answer is used:
    // addresses 0x5010 and 0x6010 give 0x501 and 0x601, both slot 1 of 256.
    auto& slot = npcSlots_[(reinterpret_cast<uintptr_t>(type) >> 4) % npcSlots_.size()];
    if (slot.first == type) return slot.second;
    auto [kind, fresh] = npcTypes_.try_emplace(type);
    if (fresh) kind->second = dynamic_cast<const NpcBase*>(&c) != nullptr;
    // Pushes out the slot's former type, whose answer stays in npcTypes_ and needs no second cast.
    slot = {type, kind->second};
    return kind->second;
}

void MapExtras::Begin(const engine::Engine& engine) {
    (void)engine;
    paths_.clear();
    npcTypes_.clear();
    npcSlots_.fill({});
    engine::TweenManager::Instance().ForEachActive([this](const std::shared_ptr<engine::Tween>& tween) {
        auto path = std::dynamic_pointer_cast<const engine::PathTween>(tween);
        if (path && path->target()) paths_.emplace(path->target(), path);  // the first one moving it
    });
}

void MapExtras::Object(const engine::GameObject& go, bool active, engine::SceneSvgInfo& info) {
    if (!active) return;  // a parked NPC is not on the map
    for (const auto& component : go.components()) {
        if (!IsNpcType(*component)) continue;
        // The unchecked cast relies on IsNpcType having tested this exact type with dynamic_cast.
        const auto* npc = static_cast<const NpcBase*>(component.get());
        // IsDead drops the component altogether, while isDeath below only adds ", dead" to the
        // title of a marker that is still drawn.
        if (npc->IsDead()) continue;
        std::string state = NpcBase::StateName(npc->currentState);
        engine::SceneSvgMarker marker;
        const engine::Transform* t = go.transform();
        marker.position = t->position();
        marker.label = "#" + std::to_string(npc->Id) + " " + state;
        marker.title = go.name() + " (NPC " + std::to_string(npc->Id) + ", " + state + (npc->isDeath ? ", dead" : "") + ")";
        marker.colour = NpcStateColour(static_cast<int>(npc->currentState));
        // The tween as it is now: one that ended or moved to another target since the picture began
        // draws no path.
        if (auto it = paths_.find(t); it != paths_.end()) {
            // The index holds weak references, so a tween released since Begin gives null here.
            auto path = it->second.lock();
            if (path && path->IsActive() && path->target() == t) {
                marker.path = path->path().waypoints();
                // Local waypoints are in the parent's space and are converted to world space;
                // without a parent the two are the same.
                if (path->isLocal() && t->parent())
                    for (engine::Vector3& p : marker.path) p = t->parent()->TransformPoint(p);
            }
        }
        info.markers.push_back(std::move(marker));
    }
}

void MapExtras::End(engine::SceneSvgInfo& info) {
    paths_.clear();
    for (const engine::ShotRecord& shot : engine::ShotLog::Recent()) info.shots.push_back({shot.origin, shot.end, shot.hits});
}

engine::SceneSvgInfo MapInfo(const engine::Engine& engine, long long frame) {
    MapExtras extras;
    return engine::SceneSvgGatherer::Gather(engine, frame, &extras).info;
}

std::string MapSvg(const engine::Engine& engine, long long frame) {
    MapExtras extras;
    auto map = engine::SceneSvgGatherer::Gather(engine, frame, &extras);
    return engine::DrawSceneSvg(*map.scene, map.info);
}

}  // namespace inspect
