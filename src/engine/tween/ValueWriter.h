#pragma once
// The value maths shared by value tweens and the manager's lanes: interpolation between the
// start and end values, and where each step is written.
#include <cmath>
#include <limits>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

namespace detail {
// The ends are exact: a + (b - a) * 1 can miss b by a rounding step, and a fade to 1 must end at 1.
inline float TweenLerp(float a, float b, float p) { return p == 1.0f ? b : a + (b - a) * p; }
inline int TweenLerp(int a, int b, float p) {
    // In double: counters reach millions, beyond what a float holds exactly.
    double v = std::nearbyint(static_cast<double>(a) + (static_cast<double>(b) - a) * static_cast<double>(p));
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
inline Vector2 TweenLerp(Vector2 a, Vector2 b, float p) { return p == 1.0f ? b : a + (b - a) * p; }
inline Vector3 TweenLerp(Vector3 a, Vector3 b, float p) { return p == 1.0f ? b : Vector3::LerpUnclamped(a, b, p); }
inline Quaternion TweenLerp(Quaternion a, Quaternion b, float p) {
    return p == 1.0f ? b : Quaternion::SlerpUnclamped(a, b, p);
}
}  // namespace detail

// Where a value tween writes each step: straight into memory, or through a function with a
// context (a typed setter, or a std::function the tween owns).
template <class T>
struct ValueWriter {
    T* field = nullptr;
    void (*call)(void* context, T value) = nullptr;
    void* context = nullptr;

    static ValueWriter Into(T* field) { return {field, nullptr, nullptr}; }
    static ValueWriter Through(void (*call)(void*, T), void* context) { return {nullptr, call, context}; }
    void Write(T value) const {
        if (field)
            *field = value;
        else
            call(context, value);
    }
};

}  // namespace engine
