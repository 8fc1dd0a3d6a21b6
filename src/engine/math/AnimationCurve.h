#pragma once
// A curve through keyframes, evaluated with cubic Hermite interpolation between neighbouring
// keys and held at the first and last key's value outside their time range. Authored curves
// drive speed profiles and custom easing, so the evaluation must match what artists see:
// each key's outgoing and the next key's incoming tangent (slopes, value per unit of time)
// shape the segment between them. An infinite tangent makes the segment a step that holds the
// earlier key's value.
#include <cstddef>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v) : time(t), value(v) {}
    constexpr Keyframe(float t, float v, float inT, float outT) : time(t), value(v), inTangent(inT), outTangent(outT) {}
    friend constexpr bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; they are kept sorted by time (keys of equal time keep their order).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Value at `time`: the first key's value at or before its time, the last key's at or after
    // its time, Hermite interpolation in between; 0 for a curve without keys.
    float Evaluate(float time) const;

    // Inserts a key in time order and returns its index; a key at the time of an existing key
    // replaces nothing and returns -1 (two keys at one time would make a zero-length segment).
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    void RemoveKey(int index);
    void Clear() { keys_.clear(); }

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int index) const { return keys_.at(static_cast<size_t>(index)); }
    // Time of the first and the last key (0 for an empty curve).
    float startTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
    float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

    // A straight line from (t0, v0) to (t1, v1): both tangents are the line's slope.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat tangents at both ends: starts and ends smoothly.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
