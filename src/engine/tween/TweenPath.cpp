/*
 * Turns waypoints into control points and a table of distances travelled, then answers queries by
 * fraction of length. The constructor does the measuring, and no later step here changes the path.
 * A query goes through Locate, which turns the fraction into a segment and a parameter u within
 * it, and then through Evaluate or Direction at that place. The one state that moves between
 * queries is the caller's cursor, which shortens the table search.
 */
#include "engine/tween/TweenPath.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

TweenPath::TweenPath(PathType type, std::vector<Vector3> points, int subdivisions)
    : type_(type), subdivisions_(std::max(1, subdivisions)) {
    if (points.empty()) throw std::invalid_argument("a path needs at least one waypoint");
    // A NaN or infinity would spread through the running total and break the ascending order that
    // the table search relies on.
    for (size_t i = 0; i < points.size(); ++i)
        if (!Finite(points[i]))
            throw std::invalid_argument("path point " + std::to_string(i) + " is not a finite position");
    switch (type) {
        case PathType::Linear:
            // Copied first, because the move on the next line empties the list.
            waypoints_ = points;
            controls_ = std::move(points);
            // Straight lines measure exactly with one sample per segment.
            samplesPerSegment_ = 1;
            break;
        case PathType::CatmullRom: {
            waypoints_ = points;
            size_t n = points.size();
            controls_.reserve(n + 2);
            // Mirrored end points make the curve leave the first and reach the last waypoint
            // heading along the first and last segment.
            controls_.push_back(n > 1 ? points[0] * 2.0f - points[1] : points[0]);
            // Waypoints at x = 0, 10, 30 give controls -10, 0, 10, 30, 50, so segment s reads
            // controls s to s + 3 and runs between the middle two.
            controls_.insert(controls_.end(), points.begin(), points.end());
            controls_.push_back(n > 1 ? points[n - 1] * 2.0f - points[n - 2] : points[n - 1]);
            samplesPerSegment_ = subdivisions_;
            break;
        }
        case PathType::CubicBezier:
            // Seven points pass, as 6 % 3 is 0: the anchors are 0, 3 and 6, making two segments.
            // The subtraction cannot wrap, since an empty list was refused above.
            if ((points.size() - 1) % 3 != 0)
                throw std::invalid_argument("a cubic Bezier path needs 1 + 3n points (anchor, control, control, "
                                            "anchor, ...), got " + std::to_string(points.size()));
            for (size_t i = 0; i < points.size(); i += 3) waypoints_.push_back(points[i]);
            controls_ = std::move(points);
            samplesPerSegment_ = subdivisions_;
            break;
        default:
            throw std::invalid_argument("unknown path type " + std::to_string(static_cast<int>(type)));
    }

    int segments = segmentCount();
    // One entry more than there are samples, for the start at distance 0. Three waypoints with 10
    // samples per segment give 21 entries, and waypoint i sits at index i * 10.
    arc_.assign(static_cast<size_t>(segments * samplesPerSegment_ + 1), 0.0f);
    Vector3 previous = waypoints_.front();
    // Summed in double so that many short steps do not pile up float rounding.
    double total = 0;
    for (int s = 0; s < segments; ++s) {
        for (int k = 1; k <= samplesPerSegment_; ++k) {
            // The last sample of a segment is the waypoint itself, free of the rounding of an
            // evaluation.
            Vector3 p = k == samplesPerSegment_ ? waypoints_[static_cast<size_t>(s + 1)]
                                                 : Evaluate(s, static_cast<float>(k) / samplesPerSegment_);
            total += Vector3::Distance(previous, p);
            arc_[static_cast<size_t>(s * samplesPerSegment_ + k)] = static_cast<float>(total);
            previous = p;
        }
    }
    length_ = static_cast<float>(total);
    waypointPerc_.resize(waypoints_.size());
    // Straight lines through x = 0, 10, 40 have the table 0, 10, 40 and so the fractions 0, 0.25,
    // 1.
    for (size_t i = 0; i < waypoints_.size(); ++i) {
        if (length_ > 0)
            waypointPerc_[i] = arc_[i * static_cast<size_t>(samplesPerSegment_)] / length_;
        else  // every waypoint in one place: spread them over the time instead
            waypointPerc_[i] = segments > 0 ? static_cast<float>(i) / segments : 0.0f;
    }
    waypointPerc_.back() = 1.0f;
    // Set after the back, so that a lone waypoint, which is both, ends up at 0.
    if (waypoints_.size() > 0) waypointPerc_.front() = 0.0f;
}

size_t TweenPath::SampleBeyond(float distance, Cursor* cursor) const {
    // The first sample whose distance exceeds ours: `i` is it when the one before is not beyond
    // (the table never decreases, so none earlier is either) and `i` itself is.
    auto fits = [&](size_t i) { return i > 0 && i < arc_.size() && arc_[i - 1] <= distance && distance < arc_[i]; };
    if (cursor) {
        size_t at = cursor->stretch;
        // For a stretch of 0, at - 1 wraps to a huge index, which the range check in fits rejects.
        // Each candidate is tested, so an outdated cursor costs a search but never gives a wrong
        // answer.
        for (size_t i : {at, at + 1, at - 1})
            if (fits(i)) return cursor->stretch = i;
    }
    // Entries equal to the distance are skipped, so stretches of no length are passed over. With a
    // distance of 0 or more the result is at least 1, since the first entry is 0; Locate needs
    // that to step back by one.
    size_t i = static_cast<size_t>(std::upper_bound(arc_.begin(), arc_.end(), distance) - arc_.begin());
    if (cursor && i < arc_.size()) cursor->stretch = i;
    return i;
}

// On straight lines through x = 0, 10, 40, perc 0.5 is distance 20. The first entry beyond is
// index 2, a third of the way along its stretch, so global is 1.33, giving segment 1 and u 0.33,
// which is x = 20.
void TweenPath::Locate(float perc, int& segment, float& u, Cursor* cursor) const {
    int segments = segmentCount();
    perc = Mathf::Clamp01(perc);
    if (segments <= 0) {
        segment = 0;
        u = 0;
        return;
    }
    float global;  // in units of samples
    if (length_ <= 0) {
        // With no length to divide by, the fraction is spread evenly over the segments, matching
        // the waypoint percentages set in the constructor.
        global = perc * static_cast<float>(segments * samplesPerSegment_);
    } else {
        float distance = perc * length_;
        // The first sample whose distance exceeds ours ends the stretch we are on.
        size_t hi = SampleBeyond(distance, cursor);
        // Reached at perc 1, where the distance equals the last entry and none lies beyond it.
        if (hi == arc_.size()) {
            segment = segments - 1;
            u = 1;
            return;
        }
        size_t lo = hi - 1;
        float span = arc_[hi] - arc_[lo];
        float frac = span > 0 ? (distance - arc_[lo]) / span : 0.0f;
        global = static_cast<float>(lo) + frac;
    }
    float g = global / static_cast<float>(samplesPerSegment_);
    // Rounding can lift g to the segment count itself; the last segment is then kept, with u at 1.
    segment = std::min(static_cast<int>(g), segments - 1);
    u = Mathf::Clamp01(g - static_cast<float>(segment));
}

Vector3 TweenPath::PointAt(float perc, Cursor* cursor) const {
    int segment;
    float u;
    Locate(perc, segment, u, cursor);
    // A lone waypoint has no segment, and evaluating one would read past the control points.
    if (segmentCount() <= 0) return waypoints_.front();
    return Evaluate(segment, u);
}

Vector3 TweenPath::Direction(int segment, float u) const {
    Vector3 d = Derivative(segment, u);
    // The limit is on the squared length, so it means a derivative shorter than 1e-6. A Bézier
    // control lying on its anchor causes this at that end.
    if (d.sqrMagnitude() < 1e-12f) {
        // A cusp or a repeated waypoint: fall back to the chord of the segment.
        d = Evaluate(segment, 1) - Evaluate(segment, 0);
    }
    return d.normalized();
}

Vector3 TweenPath::DirectionAt(float perc) const {
    if (segmentCount() <= 0) return Vector3::zero();
    int segment;
    float u;
    Locate(perc, segment, u);
    return Direction(segment, u);
}

void TweenPath::Sample(float perc, Vector3& point, Vector3& direction, Cursor* cursor) const {
    if (segmentCount() <= 0) {
        point = waypoints_.front();
        direction = Vector3::zero();
        return;
    }
    int segment;
    float u;
    Locate(perc, segment, u, cursor);
    point = Evaluate(segment, u);
    direction = Direction(segment, u);
}

Vector3 TweenPath::Evaluate(int segment, float u) const {
    auto s = static_cast<size_t>(segment);
    switch (type_) {
        case PathType::Linear:
            return Vector3::LerpUnclamped(controls_[s], controls_[s + 1], u);
        case PathType::CatmullRom: {
            const Vector3& p0 = controls_[s];
            const Vector3& p1 = controls_[s + 1];
            const Vector3& p2 = controls_[s + 2];
            const Vector3& p3 = controls_[s + 3];
            float u2 = u * u, u3 = u2 * u;
            // At u = 0 this gives p1 and at u = 1 p2; the outer points only bend the curve between
            // them.
            return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                           (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
        }
        case PathType::CubicBezier: {
            const Vector3& a = controls_[3 * s];
            const Vector3& c1 = controls_[3 * s + 1];
            const Vector3& c2 = controls_[3 * s + 2];
            const Vector3& b = controls_[3 * s + 3];
            float v = 1 - u;
            // The weights add up to 1; at u = 0.5 they are 1/8, 3/8, 3/8, 1/8.
            return a * (v * v * v) + c1 * (3 * v * v * u) + c2 * (3 * v * u * u) + b * (u * u * u);
        }
    }
    return controls_[s];
}

// The rate of change per unit of u, not per distance, so its length varies and Direction
// normalizes it. Each case differentiates the matching formula in Evaluate; the two must change
// together.
Vector3 TweenPath::Derivative(int segment, float u) const {
    auto s = static_cast<size_t>(segment);
    switch (type_) {
        case PathType::Linear:
            return controls_[s + 1] - controls_[s];
        case PathType::CatmullRom: {
            const Vector3& p0 = controls_[s];
            const Vector3& p1 = controls_[s + 1];
            const Vector3& p2 = controls_[s + 2];
            const Vector3& p3 = controls_[s + 3];
            // A segment ends with (p3 - p1) / 2, which is also what the next one starts with, so
            // the heading does not jump at a waypoint.
            return 0.5f * ((p2 - p0) + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * (2 * u) +
                           (3.0f * p1 - p0 - 3.0f * p2 + p3) * (3 * u * u));
        }
        case PathType::CubicBezier: {
            const Vector3& a = controls_[3 * s];
            const Vector3& c1 = controls_[3 * s + 1];
            const Vector3& c2 = controls_[3 * s + 2];
            const Vector3& b = controls_[3 * s + 3];
            float v = 1 - u;
            return (c1 - a) * (3 * v * v) + (c2 - c1) * (6 * v * u) + (b - c2) * (3 * u * u);
        }
    }
    return Vector3::zero();
}

}  // namespace engine
