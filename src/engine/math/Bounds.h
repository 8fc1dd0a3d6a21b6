/*
 * Stores a box as centre and half size and works out its corners on demand, so the tests and the
 * growing operations start from min() and max(). Growing ends in SetMinMax, which turns two
 * corners back into centre and extents. Point and box tests compare one axis at a time and count
 * touching faces as inside. They expect extents that are not negative.
 */
#pragma once
// An axis-aligned box by centre and half size, as renderers and colliders report their extent.
#include <algorithm>
#include <cmath>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size

    constexpr Bounds() = default;
    // Takes the full size: (2, 4, 6) is stored as extents (1, 2, 3).
    constexpr Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    void set_size(Vector3 s) { extents = s * 0.5f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    // Expects lo not above hi on each axis. The centre is derived from the new extents, so they
    // are set first.
    void SetMinMax(Vector3 lo, Vector3 hi) {
        extents = (hi - lo) * 0.5f;
        center = lo + extents;
    }

    // Grows the box to hold a point or another box.
    void Encapsulate(Vector3 p) {
        // A default box is a point at the origin, so growing from it keeps the origin inside.
        Vector3 lo = min(), hi = max();
        SetMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
                  {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)});
    }
    // Two opposite corners are enough, because the box is axis-aligned.
    void Encapsulate(const Bounds& b) {
        Encapsulate(b.min());
        Encapsulate(b.max());
    }
    // The amount is added to the full size, so each face moves by half: Expand(2) takes a size of
    // 2 to 4.
    void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }

    bool Contains(Vector3 p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    bool Intersects(const Bounds& b) const {
        Vector3 lo = min(), hi = max(), blo = b.min(), bhi = b.max();
        return lo.x <= bhi.x && hi.x >= blo.x && lo.y <= bhi.y && hi.y >= blo.y && lo.z <= bhi.z && hi.z >= blo.z;
    }
    Vector3 ClosestPoint(Vector3 p) const {
        Vector3 lo = min(), hi = max();
        return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
    }
    float SqrDistance(Vector3 p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }
    // Distance along the ray to where it enters the box (0 when it starts inside); false if it
    // misses.
    bool IntersectRay(const Ray& ray, float& distance) const;

    friend bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }
};

inline bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Starting at 0 discards the part of the ray's line behind its origin.
    float tmin = 0.0f, tmax = INFINITY;
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    Vector3 lo3 = min(), hi3 = max();
    const float lo[3] = {lo3.x, lo3.y, lo3.z}, hi[3] = {hi3.x, hi3.y, hi3.z};
    for (int i = 0; i < 3; ++i) {
        // The ray runs parallel to this pair of faces, so dividing is no use: it misses unless its
        // origin lies between them.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
        // A negative direction meets the high face first.
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        // The ray must be between all three pairs of faces at once. Spans 1..3 and 4..6 do not
        // overlap, so that ray misses and distance is left untouched.
        if (tmin > tmax) return false;
    }
    distance = tmin;
    return true;
}

}  // namespace engine
