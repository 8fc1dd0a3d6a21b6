#pragma once
// A cubic Bézier spline on a scene object, in the layout level files and templates store:
// control points the curve passes through, and for each a backward and a forward tangent
// point (the Bézier handles on either side of it), all in the object's local space. Segment i
// runs from control point i through its forward tangent point and the next control point's
// backward tangent point to the next control point; a looping spline also closes the last
// control point back to the first. The object's pose places the spline in the world.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class BezierSpline : public Component {
public:
    bool loop = false;
    // The segment count as the authoring tool wrote it; kept for the files' sake. The spline
    // counts its segments from its points (see segmentCount).
    int segments = 0;
    std::vector<Vector3> controlPoints;
    std::vector<Vector3> backwardTangentPoints;
    std::vector<Vector3> forwardTangentPoints;

    // Replaces the points (the three lists must be of one length).
    void Set(std::vector<Vector3> points, std::vector<Vector3> backward, std::vector<Vector3> forward,
             bool loops);

    // Segments made by the points: one fewer than the control points, or as many when looping.
    int segmentCount() const;
    // The world point at t (clamped to 0..1); t is spread evenly over the segments, so
    // t = k / segmentCount() is control point k. Throws std::logic_error for a spline without
    // control points or with point lists of different lengths.
    Vector3 GetPoint(float t) const;
    Vector3 GetLocalPoint(float t) const;
    // The world direction of the curve at t (unit length; zero where the curve stands still).
    Vector3 GetDirection(float t) const;
    // Throws std::logic_error naming the object when the spline cannot yield points.
    void Validate() const;

    template <class V>
    void Fields(V& v) {
        v("loop", loop);
        v("segments", segments);
        v("controlPoints", controlPoints);
        v("backwardTangentPoints", backwardTangentPoints);
        v("forwardTangentPoints", forwardTangentPoints);
    }

private:
    void Locate(float t, size_t& i, float& u) const;
    // The four points of the cubic segment that holds t, and t's place u within it.
    struct Segment {
        Vector3 p0, p1, p2, p3;
        float u;
    };
    Segment SegmentAt(float t) const;
    Vector3 LocalDerivative(float t) const;
};

}  // namespace engine
