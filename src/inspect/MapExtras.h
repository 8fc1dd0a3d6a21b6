#pragma once
// What the game adds to the map of its pictures (engine::SceneSvg), for the snapshots of
// `vantage run --snapshot` and the live inspector: every NPC as a marker coloured by its state,
// labelled with its id and state, with the waypoints of the path tween it follows, and the last
// shots with their hits. Main thread only.
#include "engine/inspect/SceneSvg.h"

namespace inspect {

// The picture's details for `engine` at `frame`: the clock, the NPCs, the shots.
engine::SceneSvgInfo MapInfo(const engine::Engine& engine, long long frame);

// The colour an NPC in `state` (NpcBase::NpcState as a number) is drawn in.
const char* NpcStateColour(int state);

}  // namespace inspect
