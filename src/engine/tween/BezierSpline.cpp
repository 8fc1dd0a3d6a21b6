/*
 * Evaluates a chain of cubic Bézier segments. A position t over the whole spline is mapped to a
 * segment and a local u, the segment's four points are gathered, and the Bernstein form or its
 * derivative is computed in local space. The public calls then apply the object's transform, if it
 * has one.
 */
#include "engine/tween/BezierSpline.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace engine {

void BezierSpline::Set(std::vector<Vector3> points, std::vector<Vector3> backward, std::vector<Vector3> forward,
                       bool loops) {
    // Checked before anything is moved, so a rejected call leaves the spline as it was.
    if (points.size() != backward.size() || points.size() != forward.size())
        throw std::invalid_argument("BezierSpline::Set: the point lists differ in length (" +
                                    std::to_string(points.size()) + ", " + std::to_string(backward.size()) + ", " +
                                    std::to_string(forward.size()) + ")");
    controlPoints = std::move(points);
    backwardTangentPoints = std::move(backward);
    forwardTangentPoints = std::move(forward);
    loop = loops;
    // Comes last because segmentCount reads both the new points and the new loop flag.
    segments = segmentCount();
}

int BezierSpline::segmentCount() const {
    int n = static_cast<int>(controlPoints.size());
    if (n == 0) return 0;
    return loop ? n : n - 1;
}

// The point lists are public and can be changed without Set, so each evaluation checks them again
// before indexing.
void BezierSpline::Validate() const {
    std::string who = "BezierSpline on '" + name() + "'";
    if (controlPoints.empty()) throw std::logic_error(who + " has no control points");
    if (backwardTangentPoints.size() != controlPoints.size() || forwardTangentPoints.size() != controlPoints.size())
        throw std::logic_error(who + ": the point lists differ in length (controlPoints " +
                               std::to_string(controlPoints.size()) + ", backwardTangentPoints " +
                               std::to_string(backwardTangentPoints.size()) + ", forwardTangentPoints " +
                               std::to_string(forwardTangentPoints.size()) + ")");
}

// With 4 points and no loop there are 3 segments: t = 0.5 scales to 1.5, giving i = 1 and u = 0.5.
// At t = 1 the scaled value 3 is held to segment 2, so u becomes 1 and the curve ends on the last
// point.
void BezierSpline::Locate(float t, size_t& i, float& u) const {
    int n = segmentCount();
    // NaN is replaced by 0 because converting it to int below would be undefined.
    float scaled = Mathf::Clamp01(std::isnan(t) ? 0.0f : t) * static_cast<float>(n);
    int segment = std::min(static_cast<int>(std::floor(scaled)), n - 1);
    i = static_cast<size_t>(std::max(segment, 0));
    u = Mathf::Clamp01(scaled - static_cast<float>(segment));
}

BezierSpline::Segment BezierSpline::SegmentAt(float t) const {
    size_t i;
    float u;
    Locate(t, i, u);
    // The wrap matters for the closing segment of a loop: with 4 points, i = 3 joins back to j =
    // 0.
    size_t j = (i + 1) % controlPoints.size();
    return {controlPoints[i], forwardTangentPoints[i], backwardTangentPoints[j], controlPoints[j], u};
}

Vector3 BezierSpline::GetLocalPoint(float t) const {
    Validate();
    // A single point without a loop makes no segment, so the point itself is the whole curve.
    if (segmentCount() == 0) return controlPoints.front();
    Segment s = SegmentAt(t);
    float u = s.u, v = 1 - u;
    return s.p0 * (v * v * v) + s.p1 * (3 * v * v * u) + s.p2 * (3 * v * u * u) + s.p3 * (u * u * u);
}

Vector3 BezierSpline::LocalDerivative(float t) const {
    Validate();
    // A lone point has no direction; zero is passed on to GetDirection.
    if (segmentCount() == 0) return Vector3::zero();
    Segment s = SegmentAt(t);
    float u = s.u, v = 1 - u;
    return (s.p1 - s.p0) * (3 * v * v) + (s.p2 - s.p1) * (6 * v * u) + (s.p3 - s.p2) * (3 * u * u);
}

Vector3 BezierSpline::GetPoint(float t) const {
    Vector3 local = GetLocalPoint(t);
    return transform() ? transform()->TransformPoint(local) : local;
}

Vector3 BezierSpline::GetDirection(float t) const {
    Vector3 d = LocalDerivative(t);
    // The derivative is an offset, not a position, hence TransformVector. Normalising waits until
    // afterwards because the transform may change the length.
    if (transform()) d = transform()->TransformVector(d);
    return d.normalized();
}

}  // namespace engine
