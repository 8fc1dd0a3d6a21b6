#pragma once
// The geometry of a path tween: a curve through waypoints, measured once so that a tween moves
// along it at even speed. Each segment between two waypoints is sampled `subdivisions` times;
// the samples give the length table that maps a fraction of the path's length to a point of the
// curve. The curve itself is evaluated exactly at that point, so more subdivisions make the
// speed more even, not the curve more correct.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

enum class PathType : int32_t {
    Linear = 0,      // straight lines between waypoints
    CatmullRom = 1,  // a smooth curve through every waypoint
    // Cubic Bézier segments: the list is anchor, control, control, anchor, control, control,
    // anchor ... (1 + 3n points); the path passes through the anchors, which are its waypoints.
    CubicBezier = 2,
};

class TweenPath {
public:
    // Throws std::invalid_argument for an empty list, a Bézier list that is not 1 + 3n points
    // long, or non-finite coordinates. Subdivisions below 1 count as 1.
    TweenPath(PathType type, std::vector<Vector3> points, int subdivisions = 10);

    PathType type() const { return type_; }
    int subdivisions() const { return subdivisions_; }
    // The points the path passes through, in order (for Bézier paths, the anchors).
    const std::vector<Vector3>& waypoints() const { return waypoints_; }
    int waypointCount() const { return static_cast<int>(waypoints_.size()); }
    // Length as measured through the samples.
    float length() const { return length_; }
    // Fraction of the length (0..1) at which waypoint `i` lies.
    float WaypointPercentage(int i) const { return waypointPerc_[static_cast<size_t>(i)]; }

    // Where a caller that samples the path again and again (a tween, a little further on each
    // frame) was last: the stretch between two length samples. Looked at first, the samples on
    // either side of it next, before the length table is searched; the answers are the same.
    struct Cursor {
        size_t stretch = 0;  // 0: nowhere yet
    };

    // The point at fraction `perc` (clamped to 0..1) of the path's length.
    Vector3 PointAt(float perc, Cursor* cursor = nullptr) const;
    // The direction of travel there (unit length; zero for a path of one point).
    Vector3 DirectionAt(float perc) const;
    // Both at once, finding the place on the path only once.
    void Sample(float perc, Vector3& point, Vector3& direction, Cursor* cursor = nullptr) const;

    // Colour in which editor tools would draw the path; kept as set, nothing is drawn.
    Color drawColor = Color::red();

private:
    // Curve parameter for a fraction of the length: segment index and position in it.
    void Locate(float perc, int& segment, float& u, Cursor* cursor = nullptr) const;
    // The index of the first length sample beyond `distance` (arc_.size() when none is).
    size_t SampleBeyond(float distance, Cursor* cursor) const;
    Vector3 Evaluate(int segment, float u) const;
    Vector3 Derivative(int segment, float u) const;
    Vector3 Direction(int segment, float u) const;
    int segmentCount() const { return static_cast<int>(waypoints_.size()) - 1; }

    PathType type_;
    int subdivisions_;
    int samplesPerSegment_;
    std::vector<Vector3> waypoints_;
    // Catmull-Rom: waypoints with a mirrored point before the first and after the last;
    // Bézier: the list as given; linear: the waypoints.
    std::vector<Vector3> controls_;
    std::vector<float> arc_;  // length from the start to each sample
    std::vector<float> waypointPerc_;
    float length_ = 0;
};

}  // namespace engine
