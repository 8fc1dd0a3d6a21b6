#pragma once
// Rotations with the engine's conventions: left-handed, Y up, Z forward, angles in degrees,
// Euler angles applied in the order Z, X, Y. Storage and algebra are GLM's.
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/math/Mathf.h"
#include "engine/math/Vector.h"

namespace engine {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    explicit Quaternion(const glm::quat& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}
    glm::quat glm() const { return glm::quat(w, x, y, z); }

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
    // Euler's two halves, for callers that keep the sines of angles that hold still (an animation
    // curve between two keys): the sine and cosine of half an angle in degrees, and the rotation
    // of three angles given by them. Euler(x, y, z) is exactly the rotation of the halves of x, y, z.
    static void HalfAngleSinCos(float deg, float& s, float& c) {
        const float h = deg * Mathf::Deg2Rad * 0.5f;
        s = std::sin(h);
        c = std::cos(h);
    }
    static Quaternion FromHalfAngles(float sx, float cx, float sy, float cy, float sz, float cz) {
        // Z first, then X, then Y: q = qy * qx * qz, written out. Each factor has one non-zero
        // vector component, so the two products reduce to these sums.
        return Quaternion(cy * sx * cz + cx * sy * sz,  //
                          cx * sy * cz - cy * sx * sz,  //
                          cx * cy * sz - sx * sy * cz,  //
                          cx * cy * cz + sx * sy * sz);
    }
    static Quaternion AngleAxis(float angleDeg, Vector3 axis);
    // Rotation whose forward (+Z) is `forward` and whose up is as close to `upwards` as possible.
    static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::up());
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion Inverse(Quaternion q);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
    // Angle in degrees between two rotations.
    static float Angle(Quaternion a, Quaternion b);
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    // Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    Quaternion normalized() const;

    friend Quaternion operator*(Quaternion a, Quaternion b);
    friend Vector3 operator*(Quaternion q, Vector3 v);
    // Equal when they describe the same rotation up to float noise.
    friend bool operator==(Quaternion a, Quaternion b) { return Dot(a, b) > 1.0f - 1e-6f; }
};

}  // namespace engine
