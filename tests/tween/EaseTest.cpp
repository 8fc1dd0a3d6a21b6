// Easing functions: exact ends, continuity into the ends, and reference values in between.
#include <gtest/gtest.h>

#include "engine/tween/Ease.h"

using namespace engine;

namespace {

// Walks the enum by number, both ends included, so the values between kFirstEase and kLastEase
// must have no gaps. An ease added within that range is tested without further changes.
std::vector<Ease> AllEases() {
    std::vector<Ease> out;
    for (int i = static_cast<int>(kFirstEase); i <= static_cast<int>(kLastEase); ++i) out.push_back(static_cast<Ease>(i));
    return out;
}

class EveryEase : public ::testing::TestWithParam<Ease> {};

// Uses exact comparison at and beyond the ends, but a tolerance just inside them. The tolerance
// leaves room for exponential eases, which only come within 2^-10, about 0.001, of their end. The
// name must also convert back to the same ease.
TEST_P(EveryEase, StartsAtZeroEndsAtOneAndApproachesBothContinuously) {
    Ease e = GetParam();
    EXPECT_EQ(EaseValue(e, 0.0f), 0.0f);
    EXPECT_EQ(EaseValue(e, 1.0f), 1.0f);
    // The formula itself must meet the ends; the exact ends alone would hide a wrong formula.
    EXPECT_NEAR(EaseValue(e, 1e-5f), 0.0f, 0.01f) << EaseName(e);
    EXPECT_NEAR(EaseValue(e, 1.0f - 1e-5f), 1.0f, 0.01f) << EaseName(e);
    // Out of range progress is held at the ends.
    EXPECT_EQ(EaseValue(e, -0.5f), 0.0f);
    EXPECT_EQ(EaseValue(e, 7.0f), 1.0f);
    EXPECT_EQ(EaseFromName(EaseName(e)), e);
}

// The ease's name becomes part of the test's name, so names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Penner, EveryEase, ::testing::ValuesIn(AllEases()),
                         [](const auto& info) { return std::string(EaseName(info.param)); });

// In and Out forms mirror each other, In(t) = 1 - Out(1 - t): InBounce at 0.5 is 1 - 0.765625 =
// 0.234375. InOut forms run the In form at double speed and half height first, so InOutQuad at
// 0.25 is 0.25 / 2 = 0.125. Back and Elastic leave the 0 to 1 range on the way; only progress is
// clamped, not the result.
TEST(Ease, ReferenceValuesAtQuarterAndHalf) {
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.25f},       {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},    {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},   {Ease::InOutQuint, 0.25f, 0.015625f},
        {Ease::InSine, 0.5f, 0.29289322f},  {Ease::OutSine, 0.5f, 0.70710678f},
        {Ease::InOutSine, 0.25f, 0.14644661f}, {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},    {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::InCirc, 0.5f, 0.13397460f},  {Ease::OutCirc, 0.5f, 0.86602540f},
        {Ease::InBack, 0.5f, -0.0876975f},  {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.5f, 0.5f},      {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},  {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::InOutElastic, 0.5f, 0.5f},
    };
    for (const auto& c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
}

TEST(Ease, UnsetMeansTheDocumentedDefault) {
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
    for (float t : {0.1f, 0.5f, 0.9f}) EXPECT_EQ(EaseValue(Ease::Unset, t), EaseValue(Ease::OutQuad, t));
    // Zero is Unset, so a value-initialised Ease takes the default curve.
    EXPECT_EQ(static_cast<int>(Ease::Unset), 0);
    EXPECT_EQ(static_cast<int>(Ease::Linear), 1);
    EXPECT_FALSE(EaseFromName("Quadratic").has_value());
}

}  // namespace
