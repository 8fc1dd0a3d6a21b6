#pragma once
// A tween of one value from what a getter reads when the tween starts to an end value, written
// through a setter on every step. Floats and vectors interpolate linearly in the eased progress
// (so Back and Elastic overshoot), whole numbers round to the nearest, rotations turn the
// shortest way.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"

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

template <class T>
class ValueTween final : public TweenOf<ValueTween<T>> {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    ValueTween(Getter getter, Setter setter, T endValue, float duration)
        : TweenOf<ValueTween<T>>(duration, kDefaultEase), getter_(std::move(getter)), setter_(std::move(setter)), end_(endValue) {
        if (!getter_ || !setter_) throw std::invalid_argument("a value tween needs both a getter and a setter");
    }

    // The value read when the tween started (the getter's value until then).
    T startValue() const { return this->IsStarted() ? start_ : getter_(); }
    T endValue() const { return end_; }

protected:
    void Startup() override { start_ = getter_(); }
    void Render(float, float eased, bool) override { setter_(detail::TweenLerp(start_, end_, eased)); }

private:
    Getter getter_;
    Setter setter_;
    T start_{};
    T end_;
};

using FloatTween = ValueTween<float>;
using IntTween = ValueTween<int>;

}  // namespace engine
