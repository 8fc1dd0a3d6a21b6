// Sampling a clip's curves along a playhead: keeping the key of the last sample and the sines of
// Euler angles that hold still must give exactly (bit for bit) what a fresh search and
// Quaternion::Euler give, whichever way and however far the playhead moves.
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
    AnimationClip clip;
    clip.AddCurve({"Hips", property, std::move(keys), {}});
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

TEST(CurveSample, AKeptKeyGivesWhatAFreshSearchGives) {
    TransformCurve curve = Curve(CurveProperty::LocalPosition, {{0, {0, 1, 0, 0}}, {0.25f, {1, 1, 0, 0}}, {0.5f, {1, 2, -1, 0}},
                                                                {0.75f, {3, 2, 0, 0}}, {1, {0, 1, 0, 0}}});
    uint32_t key = 0;
    for (float t : kPlayhead) {
        Vector4 kept = curve.Sample(t, key), fresh = curve.Sample(t);
        EXPECT_TRUE(SameBits(kept, fresh)) << "at " << t;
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
    for (Case& c : cases) {
        uint32_t key = 0;
        for (float t : kPlayhead) {
            Vector4 v = c.curve.Sample(t);
            Quaternion expected = Quaternion::Euler(v.x, v.y, v.z), got = c.curve.SampleRotation(t, key);
            EXPECT_TRUE(SameBits(got, expected)) << c.what << " at " << t;
        }
    }
}

TEST(CurveSample, QuaternionCurvesAreSlerpedBetweenKeys) {
    TransformCurve curve = Curve(CurveProperty::LocalRotation, {{0, {0, 0, 0, 1}}, {1, {0, 0.7071068f, 0, 0.7071068f}}});
    uint32_t key = 0;
    Quaternion half = curve.SampleRotation(0.5f, key);
    EXPECT_NEAR(half.eulerAngles().y, 45.0f, 1e-3f);
    EXPECT_TRUE(SameBits(curve.SampleRotation(2.0f, key), Quaternion(0, 0.7071068f, 0, 0.7071068f)));
}

}  // namespace
