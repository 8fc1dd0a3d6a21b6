#pragma once
// An animation clip: a length, a loop flag, the events it calls at authored times and the
// transform curves of the bones it moves. Loaded from a ".anim" file (docs/animation.md).
//
// Curves are sampled linearly between keys and held before the first and after the last key.
// Rotations authored as quaternions are interpolated spherically; Euler angles are interpolated
// angle by angle (so a key pair 0 -> 270 turns three quarters, not a quarter back).
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/resources/Asset.h"

namespace engine {

class AssetDecodeContext;

// A call the clip makes when the playhead passes `time`: the method `functionName` on the
// animated object's behaviours, given `stringParameter` (and, as text, nothing else).
struct AnimationEvent {
    float time = 0;
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

enum class CurveProperty { LocalPosition, LocalRotation, LocalEulerAngles, LocalScale };

struct CurveKey {
    float time = 0;
    Vector4 value;  // x, y, z (and w for quaternions)
};

// A key of a localEulerAngles curve worked out once: the sine and cosine of each half angle
// (x, y, z) and the rotation they make; and, for the stretch to the next key, which angles hold
// still over it (bit 0 x, 1 y, 2 z) with the sine and cosine of the value they hold.
struct EulerKey {
    float sin[3] = {0, 0, 0};
    float cos[3] = {1, 1, 1};
    Quaternion rotation;
    unsigned still = 0;
    float stillSin[3] = {0, 0, 0};
    float stillCos[3] = {1, 1, 1};
};

// One property of one transform below the animated object, named by its path ("" is the object
// itself, "Hips/Spine" a descendant).
struct TransformCurve {
    std::string path;
    CurveProperty property = CurveProperty::LocalPosition;
    std::vector<CurveKey> keys;  // sorted by time, at least one
    // One per key for a localEulerAngles curve, filled by AnimationClip::AddCurve.
    std::vector<EulerKey> eulerKeys;

    Vector4 Sample(float time) const;
    // The same value, looking for the keys around `time` from `key` on: the key the playhead's
    // last sample began at, which is left at the one this sample begins at. A playhead moves a
    // little forward each frame, so this is mostly a look at the next key, not a search.
    Vector4 Sample(float time, uint32_t& key) const;
    // The value of a localRotation or localEulerAngles curve as a rotation (for the latter,
    // Quaternion::Euler of the sampled angles), without working out again the sines of angles
    // that hold still between two keys or of a key held before the first or after the last.
    Quaternion SampleRotation(float time, uint32_t& key) const;
    // SampleRotation(...).normalized(), what a transform keeps of the rotation written to it.
    Quaternion SampleNormalizedRotation(float time, uint32_t& key) const;

private:
    // The last value and rotation sampled between two keys and the last normalised rotation,
    // each with its time: the next playhead at the same time takes it as it is. Animators that
    // play one clip in step (a crowd placed at once, people who took fright at one shot) so
    // sample each curve once a frame. A curve belongs to one engine's assets and is sampled on
    // its thread.
    mutable float lastSampleTime_ = std::numeric_limits<float>::quiet_NaN();
    mutable float lastRotationTime_ = std::numeric_limits<float>::quiet_NaN();
    mutable float lastNormalizedTime_ = std::numeric_limits<float>::quiet_NaN();
    mutable Vector4 lastSample_;
    mutable Quaternion lastRotation_, lastNormalized_;
};

class AnimationClip final : public Asset {
public:
    static constexpr const char* kTypeName = "AnimationClip";
    const char* assetTypeName() const override { return kTypeName; }

    float length = 1.0f;
    bool isLooping = false;
    float frameRate = 60.0f;
    // In time order.
    const std::vector<AnimationEvent>& events() const { return events_; }
    const std::vector<TransformCurve>& curves() const { return curves_; }

    // Inserts in time order (events of equal time keep the order they were added in).
    void AddEvent(AnimationEvent e);
    void AddCurve(TransformCurve curve);

    // Reads a ".anim" file; throws ContentError naming the file and the bad value.
    static std::unique_ptr<AnimationClip> FromJson(const std::string& json, const std::string& file,
                                                   const std::string& name);
    static std::unique_ptr<AnimationClip> Decode(AssetDecodeContext& ctx);

private:
    std::vector<AnimationEvent> events_;
    std::vector<TransformCurve> curves_;
};

}  // namespace engine
