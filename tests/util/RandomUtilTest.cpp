/*
 * Checks RandomUtil's draws: weighted and probability-based choices, ranges, points and collection
 * elements. Most tests seed the engine's generator first, so their statistical tolerances meet the
 * same sequence on every run. Chosen indices are either counted in a histogram and compared with
 * expected shares, or compared one by one between two runs from the same seed. Functions that take
 * a Generator are checked apart from the engine sequence, which they must not advance.
 */
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "util/RandomUtil.h"
#include "UtilFixture.h"

using Framework::Utilities::RandomUtil;

namespace {

class RandomUtilTest : public utiltest::UtilEngineTest {
protected:
    // How often each index comes out of `choose` in n draws.
    template <class F>
    std::map<int, int> Histogram(int n, F choose) {
        std::map<int, int> h;
        // An index that is never drawn gets no entry, so count() can later tell "never chosen"
        // from "chosen".
        for (int i = 0; i < n; ++i) ++h[choose()];
        return h;
    }
};

TEST_F(RandomUtilTest, WeightedChoicesFollowTheWeights) {
    engine::Random::InitState(42);
    struct Case {
        std::vector<int> weights;
        std::map<int, int> expectedShare;  // per 1000 draws, within 60
    };
    // Shares follow weight over total: {3, 0, 7} totals 10, so index 0 gets 300 and index 2 gets
    // 700 per 1000. Zero and negative weights are never chosen; {-5, 2} gives every draw to index
    // 1.
    for (const Case& c : {Case{{1, 1}, {{0, 500}, {1, 500}}},
                          Case{{0, 5}, {{1, 1000}}},
                          Case{{3, 0, 7}, {{0, 300}, {2, 700}}},
                          Case{{0, 0, 4, 0}, {{2, 1000}}},
                          Case{{-5, 2}, {{1, 1000}}}}) {
        // The unary plus turns both lambdas into plain function pointers of one type; without it
        // the braced list has no common element type and the loop does not compile.
        for (auto choose : {+[](const std::vector<int>& w) { return RandomUtil::GenerateInt(w); },
                            +[](const std::vector<int>& w) { return RandomUtil::RandomIndexByWeight(w); }}) {
            auto h = Histogram(4000, [&] { return choose(c.weights); });
            // This loop catches indices that should not appear; the next one catches missing ones,
            // because h[index] yields 0 for an index never drawn.
            for (auto [index, count] : h) EXPECT_TRUE(c.expectedShare.count(index)) << "index " << index << " chosen";
            for (auto [index, share] : c.expectedShare) EXPECT_NEAR(h[index] / 4.0, share, 60) << "index " << index;
        }
    }
}

TEST_F(RandomUtilTest, BothWeightedFormsPickTheSameIndexFromTheSameDraw) {
    const std::vector<int> weights = {4, 0, 1, 9, 3};
    engine::Random::InitState(7);
    std::vector<int> bySum, bySubtraction;
    for (int i = 0; i < 200; ++i) bySum.push_back(RandomUtil::GenerateInt(weights));
    // Reseeding puts the second form on the same draws. Each form must also use equally many draws
    // per call, or the two lists would drift apart after the first pick.
    engine::Random::InitState(7);
    for (int i = 0; i < 200; ++i) bySubtraction.push_back(RandomUtil::RandomIndexByWeight(weights));
    EXPECT_EQ(bySum, bySubtraction);
    // A fixed seed repeats the run.
    engine::Random::InitState(7);
    EXPECT_EQ(RandomUtil::GenerateInt(weights), bySum[0]);
}

TEST_F(RandomUtilTest, NoChoiceWithoutPositiveWeights) {
    EXPECT_EQ(RandomUtil::GenerateInt(std::vector<int>{}), -1);
    EXPECT_EQ(RandomUtil::GenerateInt(std::vector<int>{0, 0}), -1);
    EXPECT_EQ(RandomUtil::RandomIndexByWeight({}), -1);
    // A negative weight counts as no chance, so this list is as empty of choices as {0, 0}.
    EXPECT_EQ(RandomUtil::RandomIndexByWeight({0, -3}), -1);
}

TEST_F(RandomUtilTest, ProbabilityHas101Outcomes) {
    engine::Random::InitState(3);
    int falses = 0;
    // With 101 equally likely outcomes, a probability of 100 still fails about once in 101 calls,
    // so 101000 calls give about 1000 falses. Certainty needs 101, as the loop below checks.
    for (int i = 0; i < 101000; ++i) falses += RandomUtil::RandomByProbability(100) ? 0 : 1;
    EXPECT_NEAR(falses, 1000, 120);
    for (int i = 0; i < 500; ++i) {
        EXPECT_FALSE(RandomUtil::RandomByProbability(0));
        EXPECT_TRUE(RandomUtil::RandomByProbability(101));
    }
}

TEST_F(RandomUtilTest, IndexByProbability) {
    engine::Random::InitState(11);
    // Unlike the weighted choices, which return -1, this one falls back to index 0 when nothing
    // can be chosen.
    EXPECT_EQ(RandomUtil::RandomIndexByProbability({}), 0);
    EXPECT_EQ(RandomUtil::RandomIndexByProbability({0, 0}), 0);
    // The probabilities act as relative weights: 1 and 3 out of 4 give 1000 and 3000 of the 4000
    // draws.
    auto h = Histogram(4000, [] { return RandomUtil::RandomIndexByProbability({0, 1, 3}); });
    EXPECT_EQ(h.count(0), 0u);
    EXPECT_NEAR(h[1], 1000, 100);
    EXPECT_NEAR(h[2], 3000, 100);
    const std::vector<std::string> names = {"never", "sometimes", "mostly"};
    for (int i = 0; i < 200; ++i) EXPECT_NE(RandomUtil::RandomElementByProbability(names, {0, 1, 3}), "never");
    // Only index 1 can be drawn and the list has one element, so the lookup must throw instead of
    // reading past the end.
    EXPECT_THROW(RandomUtil::RandomElementByProbability(std::vector<int>{1}, {0, 5}), std::out_of_range);
}

TEST_F(RandomUtilTest, RangesIncludeBothEnds) {
    engine::Random::InitState(5);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) seen.insert(RandomUtil::GenerateInt(1, 3));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(RandomUtil::GenerateInt(4, 4), 4);
    // Bounds in the wrong order are accepted and still give a value between them.
    int swapped = RandomUtil::GenerateInt(9, 7);
    EXPECT_TRUE(swapped >= 7 && swapped <= 9);
    // The upper end is inclusive even at the largest int, where a plain max + 1 would overflow.
    EXPECT_GE(RandomUtil::GenerateInt(INT32_MAX - 1, INT32_MAX), INT32_MAX - 1);
    for (int i = 0; i < 300; ++i) {
        float f = RandomUtil::GenerateFloat(-2, 2);
        EXPECT_TRUE(f >= -2 && f <= 2);
        // The rectangle is x, y, width, height, so x runs from 10 to 15 and y from 20 to 21.
        auto p = RandomUtil::RandomPointInRect({10, 20, 5, 1});
        EXPECT_TRUE(p.x >= 10 && p.x <= 15 && p.y >= 20 && p.y <= 21);
        EXPECT_EQ(RandomUtil::RandomPointInRectV3({0, 0, 1, 1}).z, 0);
    }
}

TEST_F(RandomUtilTest, OwnGeneratorIsUsedAndTheEngineSequenceIsLeftAlone) {
    engine::Random::InitState(21);
    float engineFirst = engine::Random::value();
    // Rewinds the engine sequence after noting its first value; the last check gets that value
    // again only if nothing in between drew from the engine.
    engine::Random::InitState(21);
    RandomUtil::Generator mine(99), same(99);
    auto v = RandomUtil::GetRandomVector3(mine, 2, 4);
    EXPECT_TRUE(v.x >= 2 && v.x < 4 && v.y >= 2 && v.y < 4);
    EXPECT_EQ(v.z, 0);
    // The twin generator replays the vector's draws, which fixes their order: x first, then y.
    EXPECT_EQ(v.x, RandomUtil::RandomRange(same, 2, 4));
    EXPECT_EQ(v.y, RandomUtil::RandomRange(same, 2, 4));
    const std::vector<int> list = {5, 6, 7};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(RandomUtil::RandomElement(mine, list), RandomUtil::RandomElement(same, list));
    EXPECT_EQ(engine::Random::value(), engineFirst);
}

TEST_F(RandomUtilTest, RandomElementCoversTheCollection) {
    engine::Random::InitState(8);
    const std::vector<std::string> list = {"a", "b", "c"};
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) seen.insert(RandomUtil::RandomElement(list));
    EXPECT_EQ(seen.size(), 3u);
    // A std::set has no index operator, so this covers collections that can only be walked.
    const std::set<int> collection = {4, 8};
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(collection.count(RandomUtil::RandomElement(collection)));
    EXPECT_THROW(RandomUtil::RandomElement(std::vector<int>{}), std::out_of_range);
}

TEST_F(RandomUtilTest, NextDoubleStaysBelowOne) {
    RandomUtil::Generator g(1);
    for (int i = 0; i < 10000; ++i) {
        double d = RandomUtil::NextDouble(g);
        ASSERT_TRUE(d >= 0.0 && d < 1.0);
    }
}

}  // namespace
