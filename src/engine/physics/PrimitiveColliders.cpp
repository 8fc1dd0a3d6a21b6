/*
 * Turns the size, radius, height and direction fields into Bullet shapes and keeps bad values out
 * of them. Each setter with a limit tests its argument first, then stores it and calls
 * ShapeChanged; CheckFields holds content-loaded values to the same limits. MakeShape takes the
 * world scale as an argument and leaves the fields in local units. The centre is not built into
 * the shape, so whoever places the shape must add that offset.
 */
#include "engine/physics/PrimitiveColliders.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <btBulletCollisionCommon.h>

#include "engine/core/Fields.h"
#include "engine/physics/BulletMath.h"

namespace engine {

namespace {

// Bullet keeps a small margin inside convex shapes; thin or tiny shapes get a margin that fits.
constexpr float kMinHalfSize = 0.0005f;

std::string Text(Vector3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// NaN counts as negative because `v < 0` is false for it; without the isnan test it would pass
// into the shape.
bool Negative(float v) { return std::isnan(v) || v < 0; }
bool Negative(Vector3 v) { return Negative(v.x) || Negative(v.y) || Negative(v.z); }

void Refuse(const char* what, const std::string& value) {
    throw std::invalid_argument(std::string(what) + " must not be negative, got " + value);
}

// A mirrored transform has negative scale, but extents must stay positive: a scale of -2 stretches
// as 2 does.
Vector3 Abs(Vector3 v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }

}  // namespace

// --- BoxCollider ------------------------------------------------------------------------

void BoxCollider::set_center(Vector3 c) {
    center_ = c;
    ShapeChanged();
}

void BoxCollider::set_size(Vector3 s) {
    // The test comes before the assignment, so a refused size leaves the old one in place.
    if (Negative(s)) Refuse("BoxCollider.size", Text(s));
    size_ = s;
    ShapeChanged();
}

// Repeats the setter's limit for values visited through Fields, which writes the member directly
// and so bypasses set_size.
void BoxCollider::CheckFields(ReadContext& ctx) const {
    if (Negative(size_)) ctx.Fail("field 'size': must not be negative, got " + Text(size_));
}

// Bullet boxes take half extents. Size (2, 1, 0) at scale (1, -3, 1) gives (1, 1.5, 0), and the
// flat z is then raised to 0.0005 so the box keeps some thickness.
std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(Vector3 scale) const {
    Vector3 half = Vector3::Scale(size_, Abs(scale)) * 0.5f;
    half = {std::max(half.x, kMinHalfSize), std::max(half.y, kMinHalfSize), std::max(half.z, kMinHalfSize)};
    auto box = std::make_unique<btBoxShape>(physics::ToBt(half));
    float smallest = std::min({half.x, half.y, half.z});
    // The margin lies inside the box, so it must be smaller than the thinnest half extent.
    if (smallest < box->getMargin()) box->setMargin(smallest * 0.5f);
    return box;
}

// --- SphereCollider ---------------------------------------------------------------------

void SphereCollider::set_center(Vector3 c) {
    center_ = c;
    ShapeChanged();
}

void SphereCollider::set_radius(float r) {
    if (Negative(r)) Refuse("SphereCollider.radius", std::to_string(r));
    radius_ = r;
    ShapeChanged();
}

void SphereCollider::CheckFields(ReadContext& ctx) const {
    if (Negative(radius_)) ctx.Fail("field 'radius': must not be negative, got " + std::to_string(radius_));
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(Vector3 scale) const {
    Vector3 s = Abs(scale);
    // A sphere cannot become an ellipsoid, so one scale is chosen: radius 0.5 at scale (1, -4, 2)
    // gives 2.
    float r = radius_ * std::max({s.x, s.y, s.z});
    return std::make_unique<btSphereShape>(std::max(r, kMinHalfSize));
}

// --- CapsuleCollider --------------------------------------------------------------------

void CapsuleCollider::set_center(Vector3 c) {
    center_ = c;
    ShapeChanged();
}

void CapsuleCollider::set_radius(float r) {
    if (Negative(r)) Refuse("CapsuleCollider.radius", std::to_string(r));
    radius_ = r;
    ShapeChanged();
}

void CapsuleCollider::set_height(float h) {
    if (Negative(h)) Refuse("CapsuleCollider.height", std::to_string(h));
    height_ = h;
    ShapeChanged();
}

void CapsuleCollider::set_direction(int d) {
    if (d < 0 || d > 2) throw std::invalid_argument("CapsuleCollider.direction must be 0 (X), 1 (Y) or 2 (Z), got " + std::to_string(d));
    direction_ = d;
    ShapeChanged();
}

void CapsuleCollider::CheckFields(ReadContext& ctx) const {
    if (Negative(radius_)) ctx.Fail("field 'radius': must not be negative, got " + std::to_string(radius_));
    if (Negative(height_)) ctx.Fail("field 'height': must not be negative, got " + std::to_string(height_));
    if (direction_ < 0 || direction_ > 2)
        ctx.Fail("field 'direction': must be 0 (X), 1 (Y) or 2 (Z), got " + std::to_string(direction_));
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(Vector3 scale) const {
    Vector3 s = Abs(scale);
    // With direction 1, radius 0.5, height 2 and scale (1, 3, 2), along is 3 and across is 2. The
    // radius becomes 1 and the cylinder 6 - 2 = 4, for a whole length of 6.
    float along = direction_ == 0 ? s.x : direction_ == 1 ? s.y : s.z;
    float across = direction_ == 0 ? std::max(s.y, s.z) : direction_ == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    float r = std::max(radius_ * across, kMinHalfSize);
    // Bullet's height is the cylinder between the two half-sphere ends.
    float cylinder = std::max(0.0f, height_ * along - 2 * r);
    // Bullet's plain capsule runs along Y, so direction 1 takes the default branch.
    switch (direction_) {
        case 0: return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case 2: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        default: return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

}  // namespace engine
