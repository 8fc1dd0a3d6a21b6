/*
 * Reads a clip from JSON and samples its curves. FromJson checks each value and passes events and
 * curves to AddEvent and AddCurve, which put them in time order and work out the Euler keys.
 * Sampling finds the two keys around a time, starting from the caller's hint, and interpolates
 * between them. The const sampling methods write their last results into mutable fields marked by
 * time alone, so a curve's keys must not change once it has been sampled.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/anim/ContentReader.h"
#include "engine/core/ContentError.h"
#include "engine/resources/AssetDatabase.h"
#include "engine/resources/ContentFiles.h"

namespace engine {

using anim_content::Node;

namespace {

// The key that begins the stretch holding `time`, for a time after the first key and before the
// last: the last key at or before it. Looked for from `hint` on, which is left there.
inline size_t KeyBefore(const std::vector<CurveKey>& keys, float time, uint32_t& hint) {
    // A hint out of range or after `time` falls through to the search, so a looped or rewound
    // playhead needs no reset. With keys at 0, 1 and 2, hint 0 and time 1.5 step on to key 1; time
    // 0.5 with hint 1 then searches and finds key 0.
    size_t i = hint;
    if (i + 1 < keys.size() && keys[i].time <= time) {
        while (keys[i + 1].time <= time) ++i;  // stops before the last key, which lies after `time`
    } else {
        // The first key later than `time` has index 1 or more, because `time` lies after the first
        // key, so taking one away cannot wrap.
        auto after = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const CurveKey& k) { return t < k.time; });
        i = static_cast<size_t>(after - keys.begin()) - 1;
    }
    hint = static_cast<uint32_t>(i);
    return i;
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

// KeyBefore ensures a.time <= time < b.time, so the result lies within 0 to 1: keys at 1 and 3 and
// time 1.5 give 0.25.
inline float FractionAfter(const CurveKey& a, const CurveKey& b, float time) {
    float span = b.time - a.time;
    return span > 0 ? (time - a.time) / span : 1.0f;
}

EulerKey EulerKeyOf(const CurveKey& key, const CurveKey* next) {
    EulerKey k;
    const float deg[3] = {key.value.x, key.value.y, key.value.z};
    for (int axis = 0; axis < 3; ++axis) Quaternion::HalfAngleSinCos(deg[axis], k.sin[axis], k.cos[axis]);
    k.rotation = Quaternion::FromHalfAngles(k.sin[0], k.cos[0], k.sin[1], k.cos[1], k.sin[2], k.cos[2]);
    // The last key has no stretch after it, so its `still` stays 0.
    if (next) {
        const float to[3] = {next->value.x, next->value.y, next->value.z};
        // An infinite angle is left out: a - a would then be NaN, so the interpolated angle would
        // not hold its value.
        for (int axis = 0; axis < 3; ++axis)
            if (std::isfinite(deg[axis]) && std::memcmp(&deg[axis], &to[axis], sizeof(float)) == 0) {
                // Interpolated, an angle equal at both ends comes out as a + (a - a) * f, which
                // is a + 0 (0 itself for -0).
                k.still |= 1u << axis;
                Quaternion::HalfAngleSinCos(deg[axis] + 0.0f, k.stillSin[axis], k.stillCos[axis]);
            }
    }
    return k;
}

}  // namespace

Vector4 TransformCurve::Sample(float time) const {
    // From hint 0 KeyBefore walks key by key from the first, so the cost grows with the time
    // sampled. Playheads avoid this by keeping their own hint.
    uint32_t key = 0;
    return Sample(time, key);
}

Vector4 TransformCurve::Sample(float time, uint32_t& key) const {
    // Only a time between two keys is kept, so a time equal to it lies there too.
    if (SameBits(time, lastSampleTime_)) return lastSample_;
    if (keys.empty()) return {};
    // Also a time that is not a number holds the first key.
    if (!(time > keys.front().time)) return keys.front().value;
    // With this return and the one above, KeyBefore runs only for a time strictly inside the keys,
    // so keys[i + 1] exists. A curve of one key ends here or above.
    if (time >= keys.back().time) return keys.back().value;
    const size_t i = KeyBefore(keys, time, key);
    const CurveKey &a = keys[i], &b = keys[i + 1];
    const float f = FractionAfter(a, b, time);
    if (property == CurveProperty::LocalRotation) {
        Quaternion q = Quaternion::Slerp(Quaternion(a.value.x, a.value.y, a.value.z, a.value.w),
                                         Quaternion(b.value.x, b.value.y, b.value.z, b.value.w), f);
        lastSample_ = {q.x, q.y, q.z, q.w};
    } else {
        // Euler angles take this path too: 0 to 270 at the halfway point gives 135.
        lastSample_ = a.value + (b.value - a.value) * f;
    }
    lastSampleTime_ = time;
    return lastSample_;
}

Quaternion TransformCurve::SampleRotation(float time, uint32_t& key) const {
    if (SameBits(time, lastRotationTime_)) return lastRotation_;
    // Quaternion curves, and Euler curves whose prepared keys do not match their keys in number,
    // go through Sample, which does its own caching.
    if (property != CurveProperty::LocalEulerAngles || eulerKeys.size() != keys.size() || keys.empty()) {
        Vector4 v = Sample(time, key);
        return property == CurveProperty::LocalEulerAngles ? Quaternion::Euler(v.x, v.y, v.z)
                                                           : Quaternion(v.x, v.y, v.z, v.w);
    }
    if (!(time > keys.front().time)) return eulerKeys.front().rotation;
    if (time >= keys.back().time) return eulerKeys.back().rotation;
    const size_t i = KeyBefore(keys, time, key);
    const CurveKey &a = keys[i], &b = keys[i + 1];
    const float f = FractionAfter(a, b, time);
    // Angle by angle as Sample interpolates them; those that hold still take the sines kept.
    const EulerKey& k = eulerKeys[i];
    // For keys (0, 90, 0) and (0, 180, 0) `still` is 5, bits x and z, so only the y angle is
    // worked out, at 135 halfway.
    float sx, cx, sy, cy, sz, cz;
    if (k.still & 1u) {
        sx = k.stillSin[0];
        cx = k.stillCos[0];
    } else {
        Quaternion::HalfAngleSinCos(a.value.x + (b.value.x - a.value.x) * f, sx, cx);
    }
    if (k.still & 2u) {
        sy = k.stillSin[1];
        cy = k.stillCos[1];
    } else {
        Quaternion::HalfAngleSinCos(a.value.y + (b.value.y - a.value.y) * f, sy, cy);
    }
    if (k.still & 4u) {
        sz = k.stillSin[2];
        cz = k.stillCos[2];
    } else {
        Quaternion::HalfAngleSinCos(a.value.z + (b.value.z - a.value.z) * f, sz, cz);
    }
    lastRotation_ = Quaternion::FromHalfAngles(sx, cx, sy, cy, sz, cz);
    lastRotationTime_ = time;
    return lastRotation_;
}

Quaternion TransformCurve::SampleNormalizedRotation(float time, uint32_t& key) const {
    if (SameBits(time, lastNormalizedTime_)) return lastNormalized_;
    // SampleRotation does not cache a held first or last key. Keeping the result here saves
    // normalising that one again as well.
    lastNormalized_ = SampleRotation(time, key).normalized();
    lastNormalizedTime_ = time;
    return lastNormalized_;
}

void AnimationClip::AddEvent(AnimationEvent e) {
    auto at = std::upper_bound(events_.begin(), events_.end(), e.time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    // Inserting shifts later events, so an index into events() kept from before, such as an
    // Animator's pending event, may then name another event.
    events_.insert(at, std::move(e));
}

void AnimationClip::AddCurve(TransformCurve curve) {
    // The Euler keys are made only after sorting, because each one describes the stretch to the
    // key that follows it.
    std::stable_sort(curve.keys.begin(), curve.keys.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
    curve.eulerKeys.clear();
    if (curve.property == CurveProperty::LocalEulerAngles)
        for (size_t i = 0; i < curve.keys.size(); ++i)
            curve.eulerKeys.push_back(EulerKeyOf(curve.keys[i], i + 1 < curve.keys.size() ? &curve.keys[i + 1] : nullptr));
    // The vector may move its curves when it grows. An Animator's bindings point straight at them,
    // so curves have to be added before the clip is bound.
    curves_.push_back(std::move(curve));
}

namespace {

bool ParseProperty(const std::string& text, CurveProperty& out) {
    static const std::pair<const char*, CurveProperty> names[] = {{"localPosition", CurveProperty::LocalPosition},
                                                                  {"localRotation", CurveProperty::LocalRotation},
                                                                  {"localEulerAngles", CurveProperty::LocalEulerAngles},
                                                                  {"localScale", CurveProperty::LocalScale}};
    for (auto& [name, p] : names)
        if (text == name) {
            out = p;
            return true;
        }
    // An unknown name leaves `out` as it was; ReadCurve turns the false into an error.
    return false;
}

void ReadEvent(const Node& n, AnimationClip& clip) {
    n.ExpectObject({"time", "functionName", "stringParameter", "floatParameter", "intParameter"});
    AnimationEvent e;
    n.Require("time", e.time);
    n.Require("functionName", e.functionName);
    n.Read("stringParameter", e.stringParameter);
    n.Read("floatParameter", e.floatParameter);
    n.Read("intParameter", e.intParameter);
    if (e.functionName.empty()) n.Fail("'functionName' is empty");
    // An event at exactly 0 or exactly the clip's length is accepted. The test needs clip.length,
    // so FromJson reads the length before any event.
    if (!std::isfinite(e.time) || e.time < 0 || e.time > clip.length)
        n.Fail("'time' " + std::to_string(e.time) + " lies outside the clip (0 to " + std::to_string(clip.length) + ")");
    clip.AddEvent(std::move(e));
}

void ReadCurve(const Node& n, AnimationClip& clip) {
    n.ExpectObject({"path", "property", "keys"});
    TransformCurve curve;
    std::string property;
    n.Read("path", curve.path);
    n.Require("property", property);
    if (!ParseProperty(property, curve.property))
        n.Fail("'property' '" + property + "' is not localPosition, localRotation, localEulerAngles or localScale");
    size_t width = curve.property == CurveProperty::LocalRotation ? 4 : 3;
    size_t count = n.ListSize("keys");
    if (count == 0) n.Fail("a curve needs at least one key in \"keys\"");
    // Below any valid time, so a first key at 0 passes the rising test. Equal times are refused:
    // 0, 0.5, 0.5 fails at the third key, so every stretch of a loaded curve has a length above
    // zero.
    float previous = -1;
    for (size_t i = 0; i < count; ++i) {
        Node k = n.Item("keys", i);
        k.ExpectObject({"time", "value"});
        CurveKey key;
        k.Require("time", key.time);
        if (!std::isfinite(key.time) || key.time < 0) k.Fail("'time' must be 0 or more");
        if (key.time <= previous) k.Fail("keys must be in rising time order");
        previous = key.time;
        std::vector<float> v;
        k.Require("value", v);
        if (v.size() != width)
            k.Fail("'value' needs " + std::to_string(width) + " numbers for " + property + ", got " + std::to_string(v.size()));
        for (float f : v)
            if (!std::isfinite(f)) k.Fail("'value' holds a number that is not finite");
        key.value = {v[0], v[1], v[2], width == 4 ? v[3] : 0.0f};
        if (width == 4) {
            Quaternion q = Quaternion(v[0], v[1], v[2], v[3]);
            // Dot is the squared length, so this refuses lengths below one millionth, too short to
            // give a direction when normalised. A value such as (0, 0, 0, 2) is accepted and
            // stored as (0, 0, 0, 1).
            if (Quaternion::Dot(q, q) < 1e-12f) k.Fail("'value' is a zero quaternion");
            q = q.normalized();
            key.value = {q.x, q.y, q.z, q.w};
        }
        curve.keys.push_back(key);
    }
    clip.AddCurve(std::move(curve));
}

}  // namespace

std::unique_ptr<AnimationClip> AnimationClip::FromJson(const std::string& json, const std::string& file,
                                                       const std::string& name) {
    Json doc = ParseContentJson(json, file);
    ReadContext ctx;
    ctx.file = file;
    Node root(doc, ctx, "");
    root.ExpectObject({"length", "loop", "frameRate", "events", "curves"});
    auto clip = std::make_unique<AnimationClip>();
    clip->set_name(name);
    root.Require("length", clip->length);
    if (!std::isfinite(clip->length) || clip->length <= 0) root.Child("length").Fail("must be above 0");
    root.Read("loop", clip->isLooping);
    root.Read("frameRate", clip->frameRate);
    // Written as a negated test so that NaN is refused too.
    if (!(clip->frameRate > 0)) root.Child("frameRate").Fail("must be above 0");
    for (size_t i = 0, n = root.ListSize("events"); i < n; ++i) ReadEvent(root.Item("events", i), *clip);
    for (size_t i = 0, n = root.ListSize("curves"); i < n; ++i) ReadCurve(root.Item("curves", i), *clip);
    return clip;
}

std::unique_ptr<AnimationClip> AnimationClip::Decode(AssetDecodeContext& ctx) {
    // The bytes are read from ctx.path, while ctx.file goes on to FromJson as the file name for
    // its errors.
    std::vector<uint8_t> bytes = ReadContentBytes(ctx.path, ctx.file);
    return FromJson(std::string(bytes.begin(), bytes.end()), ctx.file, ctx.name);
}

}  // namespace engine
