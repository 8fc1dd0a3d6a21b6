#pragma once
// What the game adds to the map of its pictures (engine::SceneSvg), for the snapshots of
// `vantage run --snapshot` and the live inspector: every active NPC as a marker coloured by its
// state, labelled with its id and state, with the waypoints of the path tween it follows, and
// the last shots with their hits. Main thread only.
#include <array>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/inspect/SceneSvg.h"
#include "engine/inspect/SceneSvgGatherer.h"

namespace engine {
class Component;
class PathTween;
class Tween;
}  // namespace engine

namespace inspect {

// The NPCs and shots, gathered with the objects (engine::SceneSvgGatherer): an NPC's marker and
// path are read when its object is, the shots once the last object is.
class MapExtras final : public engine::SceneSvgExtras {
public:
    void Begin(const engine::Engine& engine) override;
    void Object(const engine::GameObject& go, bool active, engine::SceneSvgInfo& info) override;
    void End(engine::SceneSvgInfo& info) override;

private:
    // The path tween moving each transform that one moves, as the picture began; its waypoints
    // are read when the transform's object is gathered.
    std::unordered_map<const engine::Object*, std::weak_ptr<const engine::PathTween>> paths_;
    bool IsNpcType(const engine::Component& c);

    std::unordered_map<const std::type_info*, bool> npcTypes_;  // whether a component type is an NPC's
    // The types met last, by a slot each, found without hashing.
    std::array<std::pair<const std::type_info*, bool>, 256> npcSlots_{};
};

// The picture's details for `engine` at `frame`: the clock, the NPCs, the shots.
engine::SceneSvgInfo MapInfo(const engine::Engine& engine, long long frame);

// The whole picture of `engine` at `frame`, gathered at once (snapshots).
std::string MapSvg(const engine::Engine& engine, long long frame);

// The colour an NPC in `state` (NpcBase::NpcState as a number) is drawn in.
const char* NpcStateColour(int state);

}  // namespace inspect
