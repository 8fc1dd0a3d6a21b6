/*
 * Pins down StringUtil's display text for gold amounts, grouped numbers, percentages and
 * durations. Each test walks a table of inputs and exact strings, chosen around the points where
 * the unit, the padding or the rounding changes.
 */
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "util/StringUtil.h"

using Framework::Utilities::StringUtil;

namespace {

struct Case {
    int input;
    const char* expected;
};

TEST(StringUtilTest, FormatGoldCutsToOneDecimalInSinglePrecision) {
    // Shortening starts at 10000 and digits are cut, not rounded: 99999 is 99.999 thousand and
    // shows as 99.9K. A zero decimal is dropped, giving 10K, and negative amounts stay in full.
    for (Case c : {Case{0, "0"}, Case{9999, "9999"}, Case{10000, "10K"}, Case{12345, "12.3K"}, Case{99999, "99.9K"},
                   Case{999999, "999.9K"}, Case{1000000, "1M"}, Case{1999999, "1.9M"}, Case{123456789, "123.4M"},
                   // 999,999,999 is 1e9 in single precision, so it reads as a billion.
                   Case{999999999, "1B"}, Case{1000000000, "1B"}, Case{INT_MAX, "2.1B"}, Case{-5, "-5"},
                   Case{-250000, "-250000"}}) {
        EXPECT_EQ(StringUtil::FormatGold(c.input), c.expected) << c.input;
    }
}

TEST(StringUtilTest, FormatGoldMainPageKeepsTwoDecimals) {
    for (Case c : {Case{9999, "9999"}, Case{12345, "12.34K"}, Case{10000, "10K"}, Case{1999999, "1.99M"},
                   // 1.05 is 1.0499999 in single precision: cut, not rounded.
                   Case{1000000000, "1B"}, Case{1050000000, "1.04B"}}) {
        EXPECT_EQ(StringUtil::FormatGold_MainPage(c.input), c.expected) << c.input;
    }
}

TEST(StringUtilTest, FormatNumberGroupsThousands) {
    // INT_MIN has no positive int counterpart, so grouping must not rely on negating the input as
    // an int.
    for (Case c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1234567, "1,234,567"},
                   Case{-1234567, "-1,234,567"}, Case{INT_MIN, "-2,147,483,648"}}) {
        EXPECT_EQ(StringUtil::FormatNumber(c.input), c.expected) << c.input;
    }
}

TEST(StringUtilTest, FormatPercentRateHasOneDecimal) {
    struct PCase {
        float rate;
        const char* expected;
    };
    // Unlike the gold texts, this one rounds: 0.0625 is exactly 6.25 percent and becomes 6.3%. The
    // decimal stays even when zero, and thousands are grouped.
    for (PCase c : {PCase{0.125f, "12.5%"}, PCase{0, "0.0%"}, PCase{1, "100.0%"}, PCase{0.0625f, "6.3%"},
                    PCase{-0.125f, "-12.5%"}, PCase{12.345f, "1,234.5%"}, PCase{0.0001f, "0.0%"}}) {
        EXPECT_EQ(StringUtil::FormatPercentRate(c.rate), c.expected) << c.rate;
    }
}

TEST(StringUtilTest, FormatHmsPadsByTheWholeInput) {
    struct HCase {
        int64_t seconds;
        const char* expected;
    };
    // Hours do not wrap at a day: 362439 is 100 hours (360000) plus 2439 seconds, or 40 minutes
    // and 39 seconds. Negative input reads as zero.
    for (HCase c : {HCase{0, "00:00:00"}, HCase{9, "00:00:09"}, HCase{599, "00:09:59"}, HCase{600, "00:10:00"},
                    HCase{35999, "09:59:59"}, HCase{36000, "10:00:00"}, HCase{362439, "100:40:39"},
                    HCase{-1, "00:00:00"}}) {
        EXPECT_EQ(StringUtil::FormatHMS(c.seconds), c.expected) << c.seconds;
    }
}

}  // namespace
