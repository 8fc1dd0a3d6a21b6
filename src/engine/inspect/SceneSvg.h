#pragma once
// A picture of the running game as one SVG document, for runs without a screen: on the left a
// top-down map of the world (x to the right, z up), every object of the loaded scenes at its
// position with its name and every enabled camera's view as a wedge; on the right the screen with the UI as a player would roughly see
// it: every rect transform under a screen-space canvas as a box, texts written in it.
//
// Inactive objects are drawn hollow and grey, active ones filled. The document depends only on
// the scenes' state (no clock, no addresses), so two runs in the same state give the same bytes.
#include <string>

namespace engine {

class Engine;

struct SceneSvgInfo {
    long long frame = 0;
    double gameTime = 0;
};

// The picture of `engine`'s loaded scenes (the active one and the objects kept across loads).
std::string SceneSvg(const Engine& engine, const SceneSvgInfo& info);

}  // namespace engine
