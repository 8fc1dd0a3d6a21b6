#include "engine/physics/PrimitiveRay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

namespace engine::physics {

namespace {

// The ray in the shape's own frame, in double precision: rays run up to 100,000 units, and the
// squared distances below would lose the shape's size in float.
struct LocalRay {
    double o[3];  // origin
    double d[3];  // unit direction
    double length;
};

double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

constexpr double kNone = std::numeric_limits<double>::infinity();
// A direction component below this is parallel to that axis (or plane).
constexpr double kParallel = 1e-12;

// Where the ray (from outside) enters the sphere of radius r about `c`, as a distance along
// it; kNone when it does not. Writes the outward normal.
double EnterSphere(const LocalRay& ray, const double* c, double r, double* normal) {
    double m[3] = {ray.o[0] - c[0], ray.o[1] - c[1], ray.o[2] - c[2]};
    double b = Dot(m, ray.d);
    if (b >= 0) return kNone;  // moving away from the centre, or passing it sideways from outside
    // The nearest approach, measured from the centre: stable when the origin is far away.
    double q[3] = {m[0] - b * ray.d[0], m[1] - b * ray.d[1], m[2] - b * ray.d[2]};
    double h2 = r * r - Dot(q, q);
    if (h2 < 0) return kNone;
    double s = -b - std::sqrt(h2);
    if (s <= 0) return kNone;
    for (int i = 0; i < 3; ++i) normal[i] = (m[i] + s * ray.d[i]) / r;
    return s;
}

double RaySphere(const LocalRay& ray, double r, double* normal) {
    if (Dot(ray.o, ray.o) <= r * r) return kNone;  // starts inside or on it
    const double centre[3] = {0, 0, 0};
    return EnterSphere(ray, centre, r, normal);
}

// A capsule: the points within r of the segment from -half to +half along `axis`.
double RayCapsule(const LocalRay& ray, int axis, double half, double r, double* normal) {
    double nearest[3] = {0, 0, 0};
    nearest[axis] = std::max(-half, std::min(half, ray.o[axis]));
    double rel[3] = {ray.o[0] - nearest[0], ray.o[1] - nearest[1], ray.o[2] - nearest[2]};
    if (Dot(rel, rel) <= r * r) return kNone;  // starts inside or on it

    // The capsule is the union of the side of a cylinder and two spheres: the ray enters it
    // where it first enters one of them (the cylinder's flat ends lie inside the spheres).
    double best = kNone;
    double across[3] = {ray.o[0], ray.o[1], ray.o[2]};
    double dirAcross[3] = {ray.d[0], ray.d[1], ray.d[2]};
    across[axis] = 0;
    dirAcross[axis] = 0;
    double a = Dot(dirAcross, dirAcross);
    if (a > kParallel) {
        double b = Dot(across, dirAcross);
        double c = Dot(across, across) - r * r;
        double disc = b * b - a * c;
        if (disc >= 0 && b < 0) {
            double s = (-b - std::sqrt(disc)) / a;
            double along = ray.o[axis] + s * ray.d[axis];
            if (s > 0 && std::abs(along) <= half) {
                best = s;
                for (int i = 0; i < 3; ++i) normal[i] = (across[i] + s * dirAcross[i]) / r;
            }
        }
    }
    for (double end : {-half, half}) {
        double centre[3] = {0, 0, 0};
        centre[axis] = end;
        double n[3];
        double s = EnterSphere(ray, centre, r, n);
        if (s < best) {
            best = s;
            for (int i = 0; i < 3; ++i) normal[i] = n[i];
        }
    }
    return best;
}

// A box of half extents e about the origin, by its slabs.
double RayBox(const LocalRay& ray, const double* e, double* normal) {
    if (std::abs(ray.o[0]) <= e[0] && std::abs(ray.o[1]) <= e[1] && std::abs(ray.o[2]) <= e[2]) return kNone;
    double enter = -kNone, leave = kNone;
    int face = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(ray.d[i]) < kParallel) {
            if (std::abs(ray.o[i]) > e[i]) return kNone;
            continue;
        }
        double t1 = (-e[i] - ray.o[i]) / ray.d[i];
        double t2 = (e[i] - ray.o[i]) / ray.d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) {
            enter = t1;
            face = i;
        }
        leave = std::min(leave, t2);
        if (enter > leave) return kNone;
    }
    if (face < 0 || enter <= 0) return kNone;
    for (int i = 0; i < 3; ++i) normal[i] = 0;
    normal[face] = ray.d[face] > 0 ? -1 : 1;
    return enter;
}

}  // namespace

bool IsPrimitiveShape(const btCollisionShape& shape) {
    int type = shape.getShapeType();
    return type == SPHERE_SHAPE_PROXYTYPE || type == BOX_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

bool RayPrimitive(const btCollisionShape& shape, const btTransform& pose, const btVector3& from, const btVector3& to,
                  PrimitiveRayHit& hit) {
    btVector3 o = pose.invXform(from);
    btVector3 d = (to - from) * pose.getBasis();  // the basis' transpose times the direction
    LocalRay ray;
    double dx = d.x(), dy = d.y(), dz = d.z();
    ray.length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(ray.length > 0) || !std::isfinite(ray.length)) return false;
    ray.o[0] = o.x();
    ray.o[1] = o.y();
    ray.o[2] = o.z();
    ray.d[0] = dx / ray.length;
    ray.d[1] = dy / ray.length;
    ray.d[2] = dz / ray.length;

    double normal[3] = {0, 0, 0};
    double s = kNone;
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            s = RaySphere(ray, static_cast<const btSphereShape&>(shape).getRadius(), normal);
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            s = RayCapsule(ray, capsule.getUpAxis(), capsule.getHalfHeight(), capsule.getRadius(), normal);
            break;
        }
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            const double e[3] = {half.x(), half.y(), half.z()};
            s = RayBox(ray, e, normal);
            break;
        }
        default: return false;
    }
    if (s == kNone) return false;
    hit.fraction = static_cast<btScalar>(s / ray.length);
    btVector3 n = pose.getBasis() * btVector3(static_cast<btScalar>(normal[0]), static_cast<btScalar>(normal[1]),
                                              static_cast<btScalar>(normal[2]));
    hit.normal = n.safeNormalize();
    return true;
}

}  // namespace engine::physics
