// Sampling a clip's curves along playheads: keeping the key of the last sample, the sines of
// Euler angles that hold still and the curve's last value must give exactly (bit for bit) what a
// fresh search and Quaternion::Euler give, whichever way and however far the playheads move.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/AnimationClip.h"

using namespace engine;

namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TransformCurve Curve(CurveProperty property, std::vector<CurveKey> keys) {
    TransformCurve curve;
    curve.path = "Hips";
    curve.property = property;
    curve.keys = std::move(keys);
    AnimationClip clip;
    clip.AddCurve(std::move(curve));
    return clip.curves().front();
}

// Forwards in small steps, across keys, a wrap back to the start, backwards, long jumps both
// ways, before the first key, after the last, exactly on keys, and a time that is no number.
const std::vector<float> kPlayhead = [] {
    std::vector<float> times;
    for (float t = 0; t < 1.2f; t += 1.0f / 60) times.push_back(t);
    for (float t = 0; t < 0.5f; t += 1.0f / 30) times.push_back(t);
    for (float t = 1.0f; t > -0.1f; t -= 1.0f / 45) times.push_back(t);
    for (float t : {0.9f, 0.05f, 0.75f, 0.25f, 0.5f, 0.5f, 0.0f, 1.0f, -3.0f, 7.0f, 0.6f}) times.push_back(t);
    times.push_back(std::numeric_limits<float>::quiet_NaN());
    times.push_back(0.3f);
    return times;
}();

// Two playheads on one curve (two animators, one of them a third of a second ahead), each with
// its key kept; the reference is a copy of the curve sampled afresh each time.
TEST(CurveSample, AKeptKeyGivesWhatAFreshSearchGives) {
    const TransformCurve curve = Curve(CurveProperty::LocalPosition, {{0, {0, 1, 0, 0}}, {0.25f, {1, 1, 0, 0}}, {0.5f, {1, 2, -1, 0}},
                                                                      {0.75f, {3, 2, 0, 0}}, {1, {0, 1, 0, 0}}});
    const TransformCurve reference = curve;
    uint32_t key = 0, aheadKey = 0;
    for (float t : kPlayhead) {
        EXPECT_TRUE(SameBits(curve.Sample(t, key), reference.Sample(t))) << "at " << t;
        EXPECT_TRUE(SameBits(curve.Sample(t + 0.3f, aheadKey), reference.Sample(t + 0.3f))) << "ahead at " << t;
        EXPECT_TRUE(SameBits(curve.Sample(t, aheadKey), reference.Sample(t))) << "a playhead joining another at " << t;
    }
}

TEST(CurveSample, EulerRotationsAreQuaternionEulerOfTheSampledAngles) {
    // Some angles move, some hold still between keys (0 and -0 among them), one key is held alone.
    std::vector<CurveKey> keys = {{0, {25, 0, -0.0f, 0}}, {0.3f, {-25, 0, -0.0f, 0}}, {0.5f, {-25, 90, 10, 0}},
                                  {0.8f, {360, 90, 0, 0}}, {0.9f, {360, 90, 0, 0}}, {1, {0, -0.0f, 0, 0}}};
    struct Case {
        const char* what;
        TransformCurve curve;
    } cases[] = {{"several keys", Curve(CurveProperty::LocalEulerAngles, keys)},
                 {"one key", Curve(CurveProperty::LocalEulerAngles, {{0.2f, {10, 20, 30, 0}}})}};
    for (const Case& c : cases) {
        const TransformCurve reference = c.curve;
        auto expected = [&](float t) {
            Vector4 v = reference.Sample(t);
            return Quaternion::Euler(v.x, v.y, v.z);
        };
        uint32_t key = 0, aheadKey = 0;
        for (float t : kPlayhead) {
            EXPECT_TRUE(SameBits(c.curve.SampleRotation(t, key), expected(t))) << c.what << " at " << t;
            EXPECT_TRUE(SameBits(c.curve.SampleRotation(t + 0.3f, aheadKey), expected(t + 0.3f))) << c.what << " ahead at " << t;
            EXPECT_TRUE(SameBits(c.curve.SampleRotation(t, aheadKey), expected(t))) << c.what << " joining at " << t;
            EXPECT_TRUE(SameBits(c.curve.SampleNormalizedRotation(t, key), expected(t).normalized())) << c.what << " at " << t;
        }
    }
}

TEST(CurveSample, QuaternionCurvesAreSlerpedBetweenKeys) {
    TransformCurve curve = Curve(CurveProperty::LocalRotation, {{0, {0, 0, 0, 1}}, {1, {0, 0.7071068f, 0, 0.7071068f}}});
    uint32_t key = 0;
    Quaternion half = curve.SampleRotation(0.5f, key);
    EXPECT_NEAR(half.eulerAngles().y, 45.0f, 1e-3f);
    EXPECT_TRUE(SameBits(curve.SampleRotation(2.0f, key), Quaternion(0, 0.7071068f, 0, 0.7071068f)));
    EXPECT_TRUE(SameBits(curve.SampleNormalizedRotation(0.5f, key), half.normalized()));
}

}  // namespace
