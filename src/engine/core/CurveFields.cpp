// The content form of curves (the codec declared beside the other field codecs in Fields.h).
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Fields.h"

namespace engine {

namespace {

// Reads and writes animation curves as JSON, strictly: unknown fields, missing times or values and
// repeated times are reported through ctx.Fail with the offending text. The curve codec hands each
// list element to the key codec, which takes its numbers from ReadNumber. That helper ends in Fail
// with no return after it, so it relies on Fail not returning. Numbers must fit a float: 1e39 is
// finite as a double but is refused.
float ReadNumber(const Json& key, const char* name, bool required, float fallback, bool allowInfinite,
                 ReadContext& ctx) {
    auto it = key.find(name);
    if (it == key.end()) {
        if (required) ctx.Fail(std::string("a curve key needs \"") + name + "\", got " + key.dump());
        return fallback;
    }
    if (it->is_number()) {
        double v = it->get<double>();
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

// JSON has no number for infinity, so infinite tangents are written as the text that ReadNumber
// accepts back.
Json WriteTangent(float t) {
    if (std::isfinite(t)) return t;
    return t > 0 ? "Infinity" : "-Infinity";
}

}  // namespace

void FieldCodec<Keyframe>::Read(const Json& j, Keyframe& k, ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail("a curve key must be an object with time and value, got " + j.dump());
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& name = it.key();
        if (name != "time" && name != "value" && name != "inTangent" && name != "outTangent")
            ctx.Fail("unknown curve key field \"" + name + "\" (known: time, value, inTangent, outTangent)");
    }
    // Filled apart from k, so a key that fails halfway leaves the caller's value as it was.
    Keyframe out;
    out.time = ReadNumber(j, "time", true, 0, false, ctx);
    out.value = ReadNumber(j, "value", true, 0, false, ctx);
    // Tangents are optional and may be infinite, while time and value are neither: {"time": 1,
    // "value": 2} reads with both tangents 0.
    out.inTangent = ReadNumber(j, "inTangent", false, 0, true, ctx);
    out.outTangent = ReadNumber(j, "outTangent", false, 0, true, ctx);
    k = out;
}

Json FieldCodec<Keyframe>::Write(const Keyframe& k, WriteContext&) {
    return Json{{"time", k.time}, {"value", k.value}, {"inTangent", WriteTangent(k.inTangent)},
                {"outTangent", WriteTangent(k.outTangent)}};
}

void FieldCodec<AnimationCurve>::Read(const Json& j, AnimationCurve& c, ReadContext& ctx) {
    // Points at the key list inside j, whichever form was used: j itself for a bare list, or its
    // "keys" member for an object. Nothing is copied.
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
    // Only neighbours are compared, so this relies on the curve holding its keys in time order.
    // With times 0, 1, 1 it fails at i = 2.
    for (int i = 1; i < curve.length(); ++i)
        if (curve[i].time == curve[i - 1].time)
            ctx.Fail("two curve keys at time " + Json(curve[i].time).dump() + "; each key needs its own time");
    c = std::move(curve);
}

// Writes the bare list form, one of the two that Read takes; an empty curve becomes an empty list.
Json FieldCodec<AnimationCurve>::Write(const AnimationCurve& c, WriteContext& ctx) {
    Json a = Json::array();
    for (const auto& k : c.keys()) a.push_back(FieldCodec<Keyframe>::Write(k, ctx));
    return a;
}

}  // namespace engine
