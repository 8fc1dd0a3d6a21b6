#pragma once
// The last shots the game fired, each a ray and the points it hit, kept per engine for the
// pictures of the game (the map of SceneSvg, the live inspector). The game records a shot where
// it casts one; nothing else reads or changes game state.
#include <deque>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

struct ShotRecord {
    Vector3 origin;
    Vector3 end;  // the farthest hit, or kMissLength along a ray that hit nothing
    std::vector<Vector3> hits;
    int frame = 0;
};

class ShotLog {
public:
    static constexpr size_t kKept = 8;
    // How far a shot that hit nothing is drawn.
    static constexpr float kMissLength = 100.0f;

    explicit ShotLog(Engine& engine) : engine_(engine) {}

    // Records a shot of the running engine: the ray and its hit points.
    static void Record(const Ray& ray, std::vector<Vector3> hits);
    // The running engine's last shots, oldest first.
    static std::vector<ShotRecord> Recent();

private:
    Engine& engine_;
    std::deque<ShotRecord> shots_;
};

}  // namespace engine
