#pragma once
// A tween of one value from what a getter reads when the tween starts to an end value, written
// on every step through a setter, straight into a field, or through a typed setter. Floats and
// vectors interpolate linearly in the eased progress (so Back and Elastic overshoot), whole
// numbers round to the nearest, rotations turn the shortest way.
//
// Float and vector tweens with nothing to call back are stepped by the manager's lanes in the
// middle of a pass (see TweenLane.h); a field or typed setter is then written without any
// indirection beyond the write itself.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenLane.h"
#include "engine/tween/ValueWriter.h"

namespace engine {

template <class T>
class ValueTween final : public TweenOf<ValueTween<T>> {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    ValueTween(Getter getter, Setter setter, T endValue, float duration)
        : TweenOf<ValueTween<T>>(duration, kDefaultEase), getter_(std::move(getter)), setter_(std::move(setter)), end_(endValue) {
        if (!getter_ || !setter_) throw std::invalid_argument("a value tween needs both a getter and a setter");
        writer_ = ValueWriter<T>::Through(&CallSetter, &setter_);
    }
    // Writes through `writer` (a field or a typed setter) instead of a std::function.
    ValueTween(Getter getter, ValueWriter<T> writer, T endValue, float duration)
        : TweenOf<ValueTween<T>>(duration, kDefaultEase), getter_(std::move(getter)), end_(endValue), writer_(writer) {
        if (!getter_ || (!writer_.field && !writer_.call))
            throw std::invalid_argument("a value tween needs both a getter and somewhere to write");
    }

    // The value read when the tween started (the getter's value until then).
    T startValue() const { return this->IsStarted() ? start_ : getter_(); }
    T endValue() const { return end_; }

protected:
    void Startup() override { start_ = getter_(); }
    void Render(float, float eased, bool) override { writer_.Write(detail::TweenLerp(start_, end_, eased)); }
    bool JoinLane(TweenLanes& lanes, std::shared_ptr<Tween>& self) override {
        if constexpr (std::is_same_v<T, float> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3>) {
            if (!this->PlainInPass()) return false;
            lanes.Of<T>().Join(*this, self, start_, end_, writer_);
            return true;
        } else {
            return false;
        }
    }

private:
    static void CallSetter(void* setter, T value) { (*static_cast<Setter*>(setter))(value); }

    Getter getter_;
    Setter setter_;
    T start_{};
    T end_;
    ValueWriter<T> writer_;
};

using FloatTween = ValueTween<float>;
using IntTween = ValueTween<int>;

}  // namespace engine
