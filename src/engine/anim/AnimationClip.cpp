/*
 * Builds clips from JSON text and samples their curves at a given time. Decode reads the bytes and
 * hands them to FromJson, which reads the clip's length first because ReadEvent tests event times
 * against it. ReadEvent and ReadCurve check each entry before passing it to AddEvent and AddCurve,
 * which keep events and keys in time order. Sample needs that order for its binary search.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/ContentReader.h"
#include "engine/core/ContentError.h"
#include "engine/resources/AssetDatabase.h"
#include "engine/resources/ContentFiles.h"

namespace engine {

using anim_content::Node;

Vector4 TransformCurve::Sample(float time) const {
    if (keys.empty()) return {};
    // These two checks hold the end values and also cover a curve with one key. Past them the time
    // lies strictly inside the key range, so the search below finds a key that has another before
    // it.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    auto after = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const CurveKey& k) { return t < k.time; });
    const CurveKey& b = *after;
    const CurveKey& a = *(after - 1);
    float span = b.time - a.time;
    // With keys at 1 and 3 seconds, a time of 1.5 gives (1.5 - 1) / 2 = 0.25, a quarter of the way
    // from a to b.
    float f = span > 0 ? (time - a.time) / span : 1.0f;
    if (property == CurveProperty::LocalRotation) {
        Quaternion q = Quaternion::Slerp(Quaternion(a.value.x, a.value.y, a.value.z, a.value.w),
                                         Quaternion(b.value.x, b.value.y, b.value.z, b.value.w), f);
        return {q.x, q.y, q.z, q.w};
    }
    return a.value + (b.value - a.value) * f;
}

void AnimationClip::AddEvent(AnimationEvent e) {
    // Finds the first event that is strictly later, so the new one lands behind those of equal
    // time. Animator walks the list by index and relies on this order when it fires events.
    auto at = std::upper_bound(events_.begin(), events_.end(), e.time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    events_.insert(at, std::move(e));
}

void AnimationClip::AddCurve(TransformCurve curve) {
    // Curves built in code may arrive unsorted. The stable sort keeps keys of equal time in their
    // given order.
    std::stable_sort(curve.keys.begin(), curve.keys.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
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
    // An event exactly at the clip's length is accepted. The length must already have been read
    // into the clip, otherwise this would test against the default of 1 second.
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
    // Starts below zero so that a first key at time 0 passes the rising-order test, which also
    // rejects two keys of equal time.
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
        // The count must be checked before v is indexed below: rotations need four numbers, the
        // other properties three.
        if (v.size() != width)
            k.Fail("'value' needs " + std::to_string(width) + " numbers for " + property + ", got " + std::to_string(v.size()));
        for (float f : v)
            if (!std::isfinite(f)) k.Fail("'value' holds a number that is not finite");
        key.value = {v[0], v[1], v[2], width == 4 ? v[3] : 0.0f};
        if (width == 4) {
            Quaternion q = Quaternion(v[0], v[1], v[2], v[3]);
            // Normalizing divides by the length, so a quaternion shorter than about 1e-6 is
            // refused first. Those that pass are stored at unit length, ready for Slerp.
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
    // Written as a negated comparison so that a NaN is refused along with zero and negative rates.
    if (!(clip->frameRate > 0)) root.Child("frameRate").Fail("must be above 0");
    for (size_t i = 0, n = root.ListSize("events"); i < n; ++i) ReadEvent(root.Item("events", i), *clip);
    for (size_t i = 0, n = root.ListSize("curves"); i < n; ++i) ReadCurve(root.Item("curves", i), *clip);
    return clip;
}

std::unique_ptr<AnimationClip> AnimationClip::Decode(AssetDecodeContext& ctx) {
    std::vector<uint8_t> bytes = ReadContentBytes(ctx.path, ctx.file);
    return FromJson(std::string(bytes.begin(), bytes.end()), ctx.file, ctx.name);
}

}  // namespace engine
