/*
 * Evaluates and edits keyframe curves and converts them to and from JSON. The key list stays
 * sorted by time: the constructor sorts, AddKey inserts in place, and the binary searches in
 * Evaluate and AddKey depend on that order. Evaluate picks the two keys around a time and passes
 * them to the Hermite helper. The codecs build and check a complete result before assigning it, so
 * a failed read leaves the target unchanged.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace engine {

namespace {

bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Needs k0.time < k1.time, which Evaluate ensures. For flat keys (0, 0) and (2, 10) at time 1, s
// is 0.5, h01 is 0.5 and the result is 5.
float HermiteSegment(const Keyframe& k0, const Keyframe& k1, float time) {
    float dt = k1.time - k0.time;
    // A stepped segment holds the earlier key until the next key is reached.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    float s = (time - k0.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // The tangents are slopes per unit of time while s runs from 0 to 1, so dt rescales them.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace

// Equal times are kept here, unlike in AddKey.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), ByTime);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // Written so that NaN lands on the first key rather than past the end of the list.
    if (!(time > keys_.front().time)) return keys_.front().value;
    // Past this check some key is later than time, so the search below cannot return end().
    if (time >= keys_.back().time) return keys_.back().value;
    // Finds the first key strictly later than time. The one before it is at or before time, so the
    // segment has a positive length even among keys of equal time.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    return HermiteSegment(k0, k1, time);
}

int AnimationCurve::AddKey(Keyframe key) {
    // The first key not earlier than the new one; a key with the same time can only be found here.
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key, ByTime);
    if (at != keys_.end() && at->time == key.time) return -1;
    // Inserting may reallocate, so the returned iterator replaces the old one.
    at = keys_.insert(at, key);
    return static_cast<int>(at - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length())
        throw std::out_of_range("AnimationCurve::RemoveKey: no key " + std::to_string(index) + " in a curve of " +
                                std::to_string(length()));
    // Later keys move down by one index.
    keys_.erase(keys_.begin() + index);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the slope becomes 0. From (0, 0) to (2, 10) it is 5.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({Keyframe(t0, v0, 0, slope), Keyframe(t1, v1, slope, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({Keyframe(t0, v0, 0, 0), Keyframe(t1, v1, 0, 0)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    // Equal values with flat tangents stay constant, as h00 + h01 is 1.
    return AnimationCurve({Keyframe(t0, value, 0, 0), Keyframe(t1, value, 0, 0)});
}

// --- Content form ---------------------------------------------------------------------------

namespace {

// Relies on ctx.Fail not returning: the last path has no return value.
float ReadNumber(const Json& key, const char* name, bool required, float fallback, bool allowInfinite,
                 ReadContext& ctx) {
    auto it = key.find(name);
    if (it == key.end()) {
        if (required) ctx.Fail(std::string("a curve key needs \"") + name + "\", got " + key.dump());
        return fallback;
    }
    if (it->is_number()) {
        double v = it->get<double>();
        // Checked as a double before narrowing: 1e39 is finite but too large for a float.
        if (std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max()) return static_cast<float>(v);
        ctx.Fail(std::string("curve key \"") + name + "\" is out of range: " + it->dump());
    }
    if (allowInfinite && it->is_string()) {
        const std::string& text = it->get_ref<const std::string&>();
        if (text == "Infinity") return std::numeric_limits<float>::infinity();
        if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
    }
    ctx.Fail(std::string("curve key \"") + name + "\" must be a number" +
             (allowInfinite ? " or \"Infinity\"/\"-Infinity\"" : "") + ", got " + it->dump());
}

// JSON numbers cannot express infinity, so it is written as the text ReadNumber accepts.
Json WriteTangent(float t) {
    if (std::isfinite(t)) return t;
    return t > 0 ? "Infinity" : "-Infinity";
}

}  // namespace

void FieldCodec<Keyframe>::Read(const Json& j, Keyframe& k, ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail("a curve key must be an object with time and value, got " + j.dump());
    // Rejecting unknown names catches a misspelt tangent, which would otherwise silently default
    // to 0.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& name = it.key();
        if (name != "time" && name != "value" && name != "inTangent" && name != "outTangent")
            ctx.Fail("unknown curve key field \"" + name + "\" (known: time, value, inTangent, outTangent)");
    }
    Keyframe out;
    out.time = ReadNumber(j, "time", true, 0, false, ctx);
    out.value = ReadNumber(j, "value", true, 0, false, ctx);
    out.inTangent = ReadNumber(j, "inTangent", false, 0, true, ctx);
    out.outTangent = ReadNumber(j, "outTangent", false, 0, true, ctx);
    k = out;
}

Json FieldCodec<Keyframe>::Write(const Keyframe& k, WriteContext&) {
    return Json{{"time", k.time}, {"value", k.value}, {"inTangent", WriteTangent(k.inTangent)},
                {"outTangent", WriteTangent(k.outTangent)}};
}

void FieldCodec<AnimationCurve>::Read(const Json& j, AnimationCurve& c, ReadContext& ctx) {
    // Points at the key array in either accepted form, so the rest is shared.
    const Json* list = &j;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "keys") ctx.Fail("unknown curve field \"" + it.key() + "\" (known: keys)");
        auto keys = j.find("keys");
        if (keys == j.end()) ctx.Fail("a curve object needs \"keys\"");
        list = &*keys;
    }
    if (!list->is_array()) ctx.Fail("a curve must be a list of keys or {\"keys\": [...]}, got " + j.dump());
    std::vector<Keyframe> keys(list->size());
    for (size_t i = 0; i < list->size(); ++i) FieldCodec<Keyframe>::Read((*list)[i], keys[i], ctx);
    AnimationCurve curve(std::move(keys));
    // The constructor has sorted the keys, so duplicates are neighbours whatever their input
    // order.
    for (int i = 1; i < curve.length(); ++i)
        if (curve[i].time == curve[i - 1].time)
            ctx.Fail("two curve keys at time " + Json(curve[i].time).dump() + "; each key needs its own time");
    c = std::move(curve);
}

Json FieldCodec<AnimationCurve>::Write(const AnimationCurve& c, WriteContext& ctx) {
    // Starting from an array makes an empty curve [], not null, which Read would reject.
    Json a = Json::array();
    for (const auto& k : c.keys()) a.push_back(FieldCodec<Keyframe>::Write(k, ctx));
    return a;
}

}  // namespace engine
