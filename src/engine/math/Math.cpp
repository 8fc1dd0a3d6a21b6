/*
 * Implements the vector, quaternion and colour operations that need more than a line or two, plus
 * their text forms. Angles go in and out in degrees and are converted to radians around the glm
 * and cmath calls. The quaternion functions build on each other: Slerp and RotateTowards both end
 * in SlerpUnclamped, and LookRotation falls back on FromToRotation. Degenerate input such as a
 * zero direction is mostly caught before a division or normalisation. The functions share no
 * mutable state.
 */
#include <glm/gtx/quaternion.hpp>

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace engine {

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }

// Dividing by the squared length means n need not be a unit vector: v = (3, 4, 0) on n = (2, 0, 0)
// scales n by 6 / 4 and gives (3, 0, 0).
Vector3 Vector3::Project(Vector3 v, Vector3 n) {
    float sqr = Dot(n, n);
    return sqr < Mathf::Epsilon ? Vector3() : n * (Dot(v, n) / sqr);
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float dist = d.magnitude();
    // Returning target itself prevents overshoot and lands on it exactly. The zero test matters
    // when maxDelta is negative, which otherwise moves away from target, because d / dist would
    // divide by zero.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine of nearly parallel vectors just past 1, where acos returns NaN.
    float dot = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float angle = Angle(from, to);
    // The axis decides which turning direction is positive: from +X to +Y gives 90 about +Z and
    // -90 about -Z. A cross product perpendicular to the axis counts as positive.
    float sign = Dot(axis, Cross(from, to)) < 0 ? -1.0f : 1.0f;
    return angle * sign;
}

// --- Quaternion ---------------------------------------------------------------------------

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
    Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) return identity();
    return Quaternion(glm::angleAxis(angleDeg * Mathf::Deg2Rad, n.glm()));
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    float sx, cx, sy, cy, sz, cz;
    HalfAngleSinCos(xDeg, sx, cx);
    HalfAngleSinCos(yDeg, sy, cy);
    HalfAngleSinCos(zDeg, sz, cz);
    return FromHalfAngles(sx, cx, sy, cy, sz, cz);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    // The cross product also vanishes when upwards is zero, so that case takes the parallel branch
    // too.
    Vector3 r = Vector3::Cross(upwards, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // Up and forward are parallel: any right vector perpendicular to forward will do.
        return FromToRotation(Vector3::forward(), f);
    }
    r = r.normalized();
    // Already of unit length, since f and r are unit and perpendicular. The given upwards is
    // therefore only a hint: it is replaced by the nearest up that is square to forward.
    Vector3 u = Vector3::Cross(f, r);
    glm::mat3 m(r.glm(), u.glm(), f.glm());  // columns: right, up, forward
    return Quaternion(glm::normalize(glm::quat_cast(m)));
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
    // glm::rotation expects unit vectors, hence the normalised copies.
    return Quaternion(glm::rotation(a.glm(), b.glm()));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    // t is not limited here, so values outside 0 to 1 continue the turn beyond a or b.
    return Quaternion(glm::normalize(glm::slerp(a.glm(), b.glm(), t)));
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    glm::quat qa = a.glm(), qb = b.glm();
    // q and -q are the same rotation; flipping one makes the blend take the shorter way round. The
    // blend is shorter than a unit quaternion, so it is normalised afterwards.
    if (glm::dot(qa, qb) < 0) qb = -qb;
    return Quaternion(glm::normalize(qa * (1 - t) + qb * t));
}

Quaternion Quaternion::Inverse(Quaternion q) { return Quaternion(glm::inverse(q.glm())); }

Quaternion Quaternion::normalized() const { return Quaternion(glm::normalize(glm())); }

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as equal, so the result never exceeds 180 degrees. Angles
    // below roughly 0.16 degrees are reported as 0, which makes RotateTowards snap to its target.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // The allowed step becomes a fraction of the whole angle: 30 of 90 degrees gives t = 1/3. The
    // cap at 1 stops it turning past the target.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

static float WrapDegrees(float deg) {
    // fmod keeps the sign, so -90 becomes 270 after the addition. Results within 1e-4 of 360
    // become 0, so a tiny negative angle does not read as a full turn.
    float w = std::fmod(deg, 360.0f);
    if (w < 0) w += 360.0f;
    if (w >= 360.0f - 1e-4f) w = 0.0f;
    return w;
}

Vector3 Quaternion::eulerAngles() const {
    // Rotation matrix M = Ry * Rx * Rz; read the angles back from its elements.
    glm::mat3 m = glm::mat3_cast(glm::normalize(glm()));
    // glm indexes a matrix by column first; this lets the formulas below use row and column.
    auto at = [&](int row, int col) { return m[col][row]; };
    float sx = -at(1, 2);
    float ex, ey, ez;
    if (std::fabs(sx) > 0.99999f) {
        // Gimbal lock: fold Z into Y.
        ex = std::copysign(90.0f, sx);
        // At X = 90 the matrix depends only on Y - Z, and at -90 only on Y + Z, so Y takes the
        // combined angle. Euler angles (90, 50, 20) read back as (90, 30, 0).
        ey = std::atan2(-at(2, 0), at(0, 0)) * Mathf::Rad2Deg;
        ez = 0.0f;
    } else {
        ex = std::asin(Mathf::Clamp(sx, -1.0f, 1.0f)) * Mathf::Rad2Deg;
        ey = std::atan2(at(0, 2), at(2, 2)) * Mathf::Rad2Deg;
        ez = std::atan2(at(1, 0), at(1, 1)) * Mathf::Rad2Deg;
    }
    return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

// Applied to a vector, the product turns by b first and then by a.
Quaternion operator*(Quaternion a, Quaternion b) { return Quaternion(a.glm() * b.glm()); }

Vector3 operator*(Quaternion q, Vector3 v) { return Vector3(q.glm() * v.glm()); }

// --- Color -------------------------------------------------------------------------------

Color Color::Lerp(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Color> Color::ParseHtmlString(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    size_t n = text.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    // Alpha starts at 1 and stays so for the 3- and 6-digit forms, which carry no alpha.
    std::array<float, 4> channel{0, 0, 0, 1};
    bool shortForm = n <= 4;
    size_t count = shortForm ? n : n / 2;
    for (size_t i = 0; i < count; ++i) {
        int value;
        if (shortForm) {
            int d = HexDigit(text[i]);
            if (d < 0) return std::nullopt;
            // Multiplying by 17 repeats the digit, so "8" means 0x88 = 136 and "F" means 255.
            value = d * 17;
        } else {
            int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            value = hi * 16 + lo;
        }
        channel[i] = static_cast<float>(value) / 255.0f;
    }
    return Color(channel[0], channel[1], channel[2], channel[3]);
}

// Clamping keeps the value within 0 to 255, so it prints as exactly two hex digits and the
// callers' fixed buffers suffice.
static unsigned ColorByte(float v) { return static_cast<unsigned>(Mathf::RoundToInt(Mathf::Clamp01(v) * 255.0f)); }

std::string Color::ToHtmlStringRGB(Color c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", ColorByte(c.r), ColorByte(c.g), ColorByte(c.b));
    return buf;
}

std::string Color::ToHtmlStringRGBA(Color c) {
    char buf[12];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a));
    return buf;
}

// --- Vector text -------------------------------------------------------------------------

namespace {
// One decimal, halves rounded away from zero (0.25 gives "0.3"); a value that rounds to zero is
// written without its sign ("0.0", never "-0.0").
void AppendComponent(std::string& out, float v) {
    // Rounding happens before printing because printf may round an exact half to even. Infinities
    // and NaN pass through unrounded.
    double rounded = std::isfinite(v) ? std::round(static_cast<double>(v) * 10.0) / 10.0 : static_cast<double>(v);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", rounded);
    // -0.04 rounds to negative zero, which prints as "-0.0"; the check works on the text to catch
    // it.
    if (buf[0] == '-' && std::string_view(buf + 1) == "0.0") {
        out += "0.0";
    } else {
        out += buf;
    }
}

std::string VectorText(std::initializer_list<float> parts) {
    std::string out = "(";
    bool first = true;
    for (float v : parts) {
        if (!first) out += ", ";
        first = false;
        AppendComponent(out, v);
    }
    return out + ")";
}
}  // namespace

std::string ToString(Vector2 v) { return VectorText({v.x, v.y}); }
std::string ToString(Vector3 v) { return VectorText({v.x, v.y, v.z}); }
std::string ToString(Vector4 v) { return VectorText({v.x, v.y, v.z, v.w}); }

}  // namespace engine
