// Animation curves in their content form, then evaluated across and beyond their keys.
// Oracle: a curve that reads writes back and reads again to the same keys.
#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/ContentError.h"
#include "engine/core/Fields.h"
#include "engine/math/AnimationCurve.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    engine::Json j = engine::Json::parse(fuzz::Text(data, size), nullptr, false);
    if (j.is_discarded()) return 0;
    engine::ReadContext ctx;
    ctx.file = "fuzz.curve";
    engine::AnimationCurve curve;
    try {
        engine::FieldCodec<engine::AnimationCurve>::Read(j, curve, ctx);
    } catch (const engine::ContentError&) {
        return 0;
    }
    float t0 = curve.startTime(), t1 = curve.endTime();
    for (int i = -2; i <= 12; ++i) curve.Evaluate(t0 + (t1 - t0) * static_cast<float>(i) / 10.0f);
    curve.Evaluate(-INFINITY);
    curve.Evaluate(INFINITY);
    curve.Evaluate(NAN);

    engine::WriteContext wctx;
    engine::Json written = engine::FieldCodec<engine::AnimationCurve>::Write(curve, wctx);
    engine::AnimationCurve again;
    try {
        engine::FieldCodec<engine::AnimationCurve>::Read(written, again, ctx);
    } catch (const engine::ContentError& e) {
        fuzz::Fail(std::string("a curve does not read back as written: ") + e.what());
    }
    FUZZ_CHECK(again.length() == curve.length(), "a curve reads back with another number of keys");
    return 0;
}
