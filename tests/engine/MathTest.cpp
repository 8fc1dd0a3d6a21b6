// Math with the engine's conventions, against known values.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

#include "engine/core/Random.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

using namespace engine;

namespace {

// Checks rotations, vectors, colours, vector text, random rotations, bounds and scalar helpers
// against values that can be worked out by hand. Computed vectors go through this helper, which
// compares each component within a tolerance because float trigonometry seldom lands on the exact
// number. Where several sets of angles describe one turn, the tests compare the rotations instead.
// Only the random test needs an Engine; the rest are plain calls.
void ExpectVec(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, EulerRotationsFollowLeftHandedYUpConvention) {
    // +90 about Y turns forward to right; +90 about X turns forward to down; +90 about Z turns right to up.
    ExpectVec(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    ExpectVec(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    ExpectVec(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
    // Z first, then X, then Y: the same turn as the three axis turns composed, component by component.
    const Vector3 cases[] = {{30, 45, 60}, {0, 0, 0},   {90, 0, 0},     {0, -90, 0}, {-45, 720, 10},
                             {89.9f, 179, -181}, {360, 360, 360}, {1e-3f, 0, -1e-3f}, {270, 90, 180}};
    for (Vector3 e : cases) {
        Quaternion q = Quaternion::Euler(e);
        // A product applies its right-hand factor first, so Z stands last. Comparing components is
        // stricter than comparing turns: q and -q turn alike, but would fail here.
        Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up()) * Quaternion::AngleAxis(e.x, Vector3::right()) *
                              Quaternion::AngleAxis(e.z, Vector3::forward());
        EXPECT_NEAR(q.x, composed.x, 1e-6f) << e.x << "," << e.y << "," << e.z;
        EXPECT_NEAR(q.y, composed.y, 1e-6f) << e.x << "," << e.y << "," << e.z;
        EXPECT_NEAR(q.z, composed.z, 1e-6f) << e.x << "," << e.y << "," << e.z;
        EXPECT_NEAR(q.w, composed.w, 1e-6f) << e.x << "," << e.y << "," << e.z;
    }
}

// Different angles can describe the same turn, above all with X at 90 or 270, where the Y and Z
// turns share an axis. So the angles read back are turned into a rotation again and that is
// compared, while each angle must lie in [0, 360).
TEST(Math, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 5, 270}, {45, 180, 90}, {89, 10, 0}, {270, 0, 0}, {90, 30, 0}};
    for (Vector3 e : cases) {
        Quaternion q = Quaternion::Euler(e);
        Vector3 back = q.eulerAngles();
        EXPECT_TRUE(Quaternion::Euler(back) == q) << e.x << "," << e.y << "," << e.z;
        for (float v : {back.x, back.y, back.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
    }
    ExpectVec(Quaternion::Euler(10, 20, 30).eulerAngles(), {10, 20, 30}, 1e-3f);
    // A negative angle comes back as its equivalent in that range: -10 becomes 350.
    ExpectVec(Quaternion::Euler(-10, 0, 0).eulerAngles(), {350, 0, 0}, 1e-3f);
}

TEST(Math, LookRotationPointsForwardAndKeepsUp) {
    Quaternion q = Quaternion::LookRotation({1, 0, 0});
    ExpectVec(q * Vector3::forward(), {1, 0, 0});
    ExpectVec(q * Vector3::up(), {0, 1, 0});
    ExpectVec(q.eulerAngles(), {0, 90, 0}, 1e-3f);
    // One down for one forward is a 45 degree slope, and looking down is a positive turn about X.
    Quaternion down = Quaternion::LookRotation({0, -1, 1});
    ExpectVec(down.eulerAngles(), {45, 0, 0}, 1e-3f);
    // Forward parallel to up still gives a valid rotation that points forward.
    ExpectVec(Quaternion::LookRotation({0, 1, 0}) * Vector3::forward(), {0, 1, 0});
    // A zero vector has no direction, so the answer is no turn at all.
    EXPECT_TRUE(Quaternion::LookRotation({0, 0, 0}) == Quaternion::identity());
}

TEST(Math, AnglesAndInverse) {
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 1, 0}), 90.0f, 1e-4);
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {-1, 0, 0}), 180.0f, 1e-3);
    // The angle to a zero vector is defined as 0 and must not come out as NaN.
    EXPECT_EQ(Vector3::Angle({0, 0, 0}, {1, 0, 0}), 0.0f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3);
    Quaternion q = Quaternion::Euler(12, 34, 56);
    EXPECT_TRUE(q * Quaternion::Inverse(q) == Quaternion::identity());
    Quaternion half = Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f);
    ExpectVec(half.eulerAngles(), {0, 45, 0}, 1e-3f);
    EXPECT_NEAR(Vector3::Cross(Vector3::right(), Vector3::up()).z, 1.0f, 1e-6);
}

// The leading # is optional and a missing alpha means opaque. Hex B4 is 180 and hex 80 is 128; the
// short form #fff gives full white. Other lengths (none, two or seven digits) and letters beyond F
// give no colour.
TEST(Math, ColorParsesHtmlHex) {
    auto c = Color::ParseHtmlString("#B4B4B4");
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->r, 180 / 255.0f, 1e-6);
    EXPECT_EQ(c->a, 1.0f);
    auto withAlpha = Color::ParseHtmlString("FF000080");
    ASSERT_TRUE(withAlpha);
    EXPECT_NEAR(withAlpha->a, 128 / 255.0f, 1e-6);
    EXPECT_TRUE(Color::ParseHtmlString("#fff") == Color::white());
    for (const char* bad : {"", "#", "#12", "#GGGGGG", "#1234567"}) EXPECT_FALSE(Color::ParseHtmlString(bad)) << bad;
    EXPECT_EQ(Color::ToHtmlStringRGB(*c), "B4B4B4");
    // The lane colour of the authoring tools: the engine's yellow with full alpha.
    EXPECT_EQ(Color::ToHtmlStringRGBA(Color::yellow()), "FFEB04FF");
    // Channels are clamped before they are written: 2 becomes FF and -1 becomes 00. 0.5 * 255 is
    // 127.5, which rounds up to 128, hex 80.
    EXPECT_EQ(Color::ToHtmlStringRGBA(Color(2, -1, 0.5f, 0)), "FF008000");
    EXPECT_TRUE(Color::cyan() == Color(0, 1, 1, 1));
}

// 0.25 is exact in binary and rounds away from zero to 0.3. 0.35f is stored slightly below 0.35,
// so it is no true half and rounds down to 0.3 as well.
TEST(Math, VectorTextHasOneDecimal) {
    struct Case {
        Vector3 v;
        const char* text;
    } cases[] = {
        {{1, 2.5f, -3}, "(1.0, 2.5, -3.0)"},
        {{0, -0.0f, -0.04f}, "(0.0, 0.0, 0.0)"},  // no "-0.0"
        {{0.25f, 0.35f, 1234.56f}, "(0.3, 0.3, 1234.6)"},  // halves away from zero
        {{-0.06f, 1e9f, 0}, "(-0.1, 1000000000.0, 0.0)"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToString(c.v), c.text);
    EXPECT_EQ(ToString(Vector2(59.936f, -0.777f)), "(59.9, -0.8)");
}

TEST(Math, RandomRotationsAreUniformUnitQuaternions) {
    Engine engine;  // whose generator is drawn from
    Random::InitState(7);
    // Uniform rotations turn the forward axis to every direction alike: the mean of many
    // turned axes is near zero, and every rotation is a unit quaternion.
    Vector3 sum;
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        Quaternion q = Random::rotationUniform();
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5);
        sum += q * Vector3::forward();
    }
    // The mean of n independent unit vectors has a typical length of 1/sqrt(n), here about 0.016,
    // so 0.05 leaves about three times that. The fixed seed makes the outcome the same on each
    // run.
    EXPECT_LT((sum / n).magnitude(), 0.05f);
    Random::InitState(7);
    Quaternion first = Random::rotationUniform();
    Random::InitState(7);
    EXPECT_TRUE(Random::rotationUniform() == first);  // the seed decides
    for (int i = 0; i < 100; ++i) EXPECT_LE(Random::insideUnitSphere().magnitude(), 1.0f + 1e-5f);
}

// The constructor takes the centre and the full size, so a size of 2 reaches from -1 to 1. Taking
// in the point at x = 3 moves only that one face.
TEST(Math, BoundsGrowAndMeetRays) {
    Bounds b({0, 0, 0}, {2, 2, 2});
    b.Encapsulate(Vector3(3, 0, 0));
    EXPECT_EQ(b.min(), Vector3(-1, -1, -1));
    EXPECT_EQ(b.max(), Vector3(3, 1, 1));
    float d = 0;
    EXPECT_TRUE(b.IntersectRay(Ray({-5, 0, 0}, {1, 0, 0}), d));
    // From x = -5 to the near face at x = -1.
    EXPECT_NEAR(d, 4.0f, 1e-5);
    EXPECT_TRUE(b.IntersectRay(Ray({0, 0, 0}, {0, 1, 0}), d));
    EXPECT_EQ(d, 0.0f);  // from inside
    // The ray runs at y = 5, above the top face at y = 1.
    EXPECT_FALSE(b.IntersectRay(Ray({-5, 5, 0}, {1, 0, 0}), d));
}

TEST(Math, ScalarHelpers) {
    EXPECT_EQ(Mathf::Clamp01(2.0f), 1.0f);
    // The short way from 350 to 10 leads across 0: +20, not -340.
    EXPECT_NEAR(Mathf::DeltaAngle(350, 10), 20.0f, 1e-4);
    EXPECT_NEAR(Mathf::Repeat(-1, 3), 2.0f, 1e-6);
    // The value climbs to 2 and comes back: 4 - 3.5 = 0.5.
    EXPECT_NEAR(Mathf::PingPong(3.5f, 2), 0.5f, 1e-6);
}

}  // namespace
