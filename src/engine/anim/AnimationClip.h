#pragma once
// An animation clip: a length, a loop flag, the events it calls at authored times and the
// transform curves of the bones it moves. Loaded from a ".anim" file (docs/animation.md).
//
// Curves are sampled linearly between keys and held before the first and after the last key.
// Rotations authored as quaternions are interpolated spherically; Euler angles are interpolated
// angle by angle (so a key pair 0 -> 270 turns three quarters, not a quarter back).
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

// One property of one transform below the animated object, named by its path ("" is the object
// itself, "Hips/Spine" a descendant).
struct TransformCurve {
    std::string path;
    CurveProperty property = CurveProperty::LocalPosition;
    std::vector<CurveKey> keys;  // sorted by time, at least one

    Vector4 Sample(float time) const;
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
