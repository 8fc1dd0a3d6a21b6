#pragma once
// A picture of the running game as one SVG document, for runs without a screen: on the left a
// top-down map of the world (x to the right, z up), every object of the loaded scenes at its
// position with its name and every enabled camera's view as a wedge; on the right the screen with the UI as a player would roughly see
// it: every rect transform under a screen-space canvas as a box, texts written in it.
//
// Inactive objects are drawn hollow and grey, active ones filled. The document depends only on
// the scenes' state (no clock, no addresses), so two runs in the same state give the same bytes.
//
// Colliders in the physics world are drawn as their world bounds seen from above (triggers
// dashed). The game adds what only it knows through SceneSvgInfo: markers (its characters, with
// a colour, a label and the waypoints of the path they follow) and shots (a ray and its hits).
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

class Engine;

struct SceneSvgMarker {
    Vector3 position;
    std::string label;   // next to the marker ("#12 WALK")
    std::string title;   // its tooltip
    std::string colour;  // SVG colour ("#2f855a")
    std::vector<Vector3> path;  // waypoints in world space, drawn as a line with dots
};

struct SceneSvgShot {
    Vector3 origin;
    Vector3 end;  // where the ray was cast to (or its farthest hit)
    std::vector<Vector3> hits;
};

struct SceneSvgInfo {
    SceneSvgInfo() = default;
    SceneSvgInfo(long long frame, double gameTime)
        : frame(frame), gameTime(gameTime), completedAtFrame(frame), completedAtGameTime(gameTime) {}
    long long frame = 0;  // the frame the picture shows (its first, when gathered over several)
    double gameTime = 0;
    // A picture gathered over several frames (SceneSvgGatherer): the frame it was finished at and
    // the game time then. The title names both when they differ from frame and gameTime.
    long long completedAtFrame = 0;
    double completedAtGameTime = 0;
    std::vector<SceneSvgMarker> markers;
    std::vector<SceneSvgShot> shots;
};

// The picture of `engine`'s loaded scenes (the active one and the objects kept across loads).
std::string SceneSvg(const Engine& engine, const SceneSvgInfo& info);

// The same in two steps, for a picture drawn away from the main thread: what the picture shows,
// gathered from the scenes (main thread; at once here, in slices with SceneSvgGatherer), then
// the drawing, which reads only that.
struct SceneSvgScene;
std::shared_ptr<const SceneSvgScene> CollectSceneSvg(const Engine& engine);
std::string DrawSceneSvg(const SceneSvgScene& scene, const SceneSvgInfo& info);

}  // namespace engine
