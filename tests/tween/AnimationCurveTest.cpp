// Animation curves: Hermite evaluation against hand-computed values, clamping, steps, keys,
// and the content form.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/ContentError.h"
#include "engine/core/Fields.h"
#include "engine/math/AnimationCurve.h"

using namespace engine;

namespace {

TEST(AnimationCurve, EvaluatesHermiteSegmentsAgainstKnownValues) {
    // Flat tangents: the smoothstep 3s^2 - 2s^3 scaled to the keys.
    auto ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // At s = 0.25 the polynomial gives 3*0.0625 - 2*0.015625 = 0.15625; the value at 0.75 mirrors
    // it, 1 - 0.15625.
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.75f), 0.84375f);

    // Tangents are slopes in value per second: over a 2-second segment from 0 to 0 with an
    // outgoing slope of 1 and incoming slope of -1, h10*dt*1 + h11*dt*(-1) at s = 0.5 is 0.5.
    AnimationCurve hump({Keyframe(0, 0, 0, 1), Keyframe(2, 0, -1, 0)});
    EXPECT_FLOAT_EQ(hump.Evaluate(1.0f), 0.5f);

    // Matching slopes make a straight line, whatever the key spacing.
    auto line = AnimationCurve::Linear(1, 10, 5, 30);
    // The slope is (30 - 10) / (5 - 1) = 5 per second, so t = 3.3 gives 21.5, within float
    // rounding.
    for (float t : {1.0f, 2.0f, 3.3f, 5.0f}) EXPECT_NEAR(line.Evaluate(t), 10 + (t - 1) * 5, 1e-4f);

    // Three keys: each segment uses only its own two keys.
    AnimationCurve three({Keyframe(0, 0, 0, 0), Keyframe(1, 1, 0, 0), Keyframe(3, -1, 0, 0)});
    EXPECT_FLOAT_EQ(three.Evaluate(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(three.Evaluate(2.0f), 0.0f);
    // The last segment takes 2 seconds from 1 down to -1, so time 1.5 is s = 0.25 and the value is
    // 0.6875.
    EXPECT_FLOAT_EQ(three.Evaluate(1.5f), 1.0f - 2.0f * 0.15625f);
}

TEST(AnimationCurve, ClampsOutsideItsKeysAndHandlesEmptyAndSingleCurves) {
    // The end slopes of 3 and 7 are not zero, so a curve that ran on past its keys instead of
    // holding the end values would miss 2 and 4.
    AnimationCurve c({Keyframe(0.5f, 2, 3, 3), Keyframe(1.5f, 4, 7, 7)});
    EXPECT_EQ(c.Evaluate(-10.0f), 2.0f);
    EXPECT_EQ(c.Evaluate(0.5f), 2.0f);
    EXPECT_EQ(c.Evaluate(1.5f), 4.0f);
    EXPECT_EQ(c.Evaluate(99.0f), 4.0f);
    // NaN compares false with any time, so range checks alone do not catch it; it must read as the
    // first key's value.
    EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 2.0f);
    EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
    EXPECT_EQ(AnimationCurve({Keyframe(1, 7)}).Evaluate(0.0f), 7.0f);
    EXPECT_EQ(AnimationCurve({Keyframe(1, 7)}).Evaluate(3.0f), 7.0f);
}

TEST(AnimationCurve, InfiniteTangentHoldsTheEarlierKey) {
    float inf = std::numeric_limits<float>::infinity();
    // An infinite slope on the leaving side is enough to make a step, though the arriving side is
    // a finite 0; the later value takes over exactly at its own time.
    AnimationCurve steps({Keyframe(0, 1, 0, inf), Keyframe(1, 5, 0, 0)});
    EXPECT_EQ(steps.Evaluate(0.999f), 1.0f);
    EXPECT_EQ(steps.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurve, KeepsKeysSortedAndRefusesASecondKeyAtOneTime) {
    AnimationCurve c({Keyframe(2, 20), Keyframe(0, 0)});
    EXPECT_EQ(c[0].time, 0.0f);
    // AddKey returns the index where the key landed in time order, or -1 when that time is taken,
    // and then the old value 10 stays.
    EXPECT_EQ(c.AddKey(1, 10), 1);
    EXPECT_EQ(c.AddKey(1, 99), -1);
    EXPECT_EQ(c.length(), 3);
    EXPECT_EQ(c[1].value, 10.0f);
    c.RemoveKey(0);
    EXPECT_EQ(c.startTime(), 1.0f);
    EXPECT_THROW(c.RemoveKey(5), std::out_of_range);
}

ReadContext Context() {
    ReadContext ctx;
    ctx.file = "curves.json";
    ctx.where = "field 'Curve'";
    return ctx;
}

TEST(AnimationCurve, ReadsAndWritesItsContentForm) {
    auto ctx = Context();
    AnimationCurve c;
    // The later key is listed first, so reading has to sort. The key without an inTangent gets 0,
    // and infinity is a string because JSON has no number for it.
    FieldCodec<AnimationCurve>::Read(Json::parse(R"([
        {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0},
        {"time": 0, "value": 0, "outTangent": "Infinity"}])"), c, ctx);
    ASSERT_EQ(c.length(), 2);
    EXPECT_EQ(c[0].time, 0.0f);
    EXPECT_EQ(c[0].inTangent, 0.0f);
    EXPECT_TRUE(std::isinf(c[0].outTangent));

    WriteContext wctx;
    Json written = FieldCodec<AnimationCurve>::Write(c, wctx);
    AnimationCurve back;
    // The reader also takes the keys wrapped in an object under "keys"; the infinite tangent must
    // survive the round trip.
    FieldCodec<AnimationCurve>::Read(Json{{"keys", written}}, back, ctx);
    EXPECT_EQ(back, c);
}

TEST(AnimationCurve, ContentErrorsNameTheProblem) {
    struct Case {
        const char* json;
        const char* mentions;
    } cases[] = {
        {R"(5)", "list of keys"},
        {R"([{"value": 1}])", "\"time\""},
        {R"([{"time": 0, "value": "x"}])", "\"value\" must be a number"},
        {R"([{"time": 0, "value": 1, "intangent": 2}])", "intangent"},
        {R"([{"time": 0, "value": 1}, {"time": 0, "value": 2}])", "two curve keys"},
        {R"({"key": []})", "unknown curve field"},
        {R"([{"time": 1e300, "value": 1}])", "out of range"},
    };
    for (const auto& c : cases) {
        auto ctx = Context();
        // Starting from a filled curve lets the last check catch a read that clears or partly
        // fills its target before throwing.
        AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
        try {
            FieldCodec<AnimationCurve>::Read(Json::parse(c.json), curve, ctx);
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("curves.json"), std::string::npos) << e.what();
        }
        EXPECT_EQ(curve, AnimationCurve::Linear(0, 0, 1, 1)) << "a failed read must leave the curve alone";
    }
}

}  // namespace
