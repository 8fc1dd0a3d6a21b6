/*
 * Checks the time helpers against fixed instants, so that no result depends on the machine's clock
 * or zone. A test sets the TZ variable and a frozen clock through the fixture, calls the static
 * functions of TimeUtils, and compares the result with a value that Utc computes by pure calendar
 * arithmetic. The zone and the clock are process-wide state, which is why the fixture saves the
 * first and resets both after a test. The last two tests need neither, since they only turn a
 * length of time into text.
 */
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "util/TimeUtils.h"

using Framework::Utilities::LocalDateTime;
using Framework::Utilities::TimeUtils;
using Framework::Utilities::UtcDateTime;
using namespace std::chrono;

namespace {

// Unix milliseconds of a UTC reading.
int64_t Utc(int y, unsigned mo, unsigned d, int h, int mi, int s, int ms = 0) {
    // Calendar arithmetic on sys_days never looks at TZ, so expected values stay right whatever
    // zone a test has chosen. Utc(2023, 11, 14, 22, 13, 20, 123) gives 1700000000123.
    auto t = sys_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s} + milliseconds{ms};
    return duration_cast<milliseconds>(t.time_since_epoch()).count();
}

// Runs with a chosen time zone and a chosen "now"; both are put back afterwards.
class TimeUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The text is copied because a later setenv may invalidate the pointer that getenv
        // returned.
        if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
    }
    void TearDown() override {
        // The clock is static and would otherwise stay frozen for whichever test runs next in this
        // process.
        TimeUtils::SetClock(nullptr);
        if (savedTz_) setenv("TZ", savedTz_->c_str(), 1);
        else unsetenv("TZ");
        // Changing the variable alone does not refresh the zone data the C library has already
        // loaded.
        tzset();
    }
    // Sets the variable without calling tzset, so the tests that switch zones halfway also require
    // TimeUtils to notice the change itself.
    void Zone(const char* tz) { setenv("TZ", tz, 1); }
    // Freezes the clock at one instant. The lambda keeps its own copy of the number, so time
    // stands still until the next call and two readings in a row can be compared exactly.
    void NowAt(int64_t unixMs) {
        TimeUtils::SetClock([unixMs] { return system_clock::time_point{milliseconds{unixMs}}; });
    }

private:
    // Empty when TZ was not set at all, in which case TearDown removes the variable instead of
    // writing one.
    std::optional<std::string> savedTz_;
};

// The Unix functions count from 1970 in UTC, while Now and NowInSeconds give a count 8 hours
// smaller: 28800 s, or 28800000 ms. Seconds are cut, not rounded, so the 123 ms vanish.
TEST_F(TimeUtilsTest, TheTwoEpochs) {
    NowAt(Utc(2023, 11, 14, 22, 13, 20, 123));  // Unix 1700000000.123
    EXPECT_EQ(TimeUtils::GetCurrentTimeUnix(), 1700000000123);
    EXPECT_EQ(TimeUtils::GetCurrentTimeSeconds(), 1700000000);
    EXPECT_EQ(TimeUtils::NowInSeconds(), 1700000000 - 28800);
    EXPECT_EQ(TimeUtils::Now(), 1700000000123 - 28800000);
    EXPECT_EQ(TimeUtils::TimeStamp(), TimeUtils::Now());
    EXPECT_EQ(TimeUtils::epoch(), 621356256000000000);
}

// If a zone offset slipped into the count, London would be one hour off and Shanghai eight.
// Comparing the two with each other and with Utc catches both a differing and a shared error.
TEST_F(TimeUtilsTest, UnixTimeDoesNotDependOnTheZone) {
    NowAt(Utc(2024, 7, 1, 12, 0, 0));
    Zone("Europe/London");  // +1 in summer, and +1 all through 1970
    int64_t london = TimeUtils::GetCurrentTimeUnix();
    Zone("Asia/Shanghai");
    EXPECT_EQ(TimeUtils::GetCurrentTimeUnix(), london);
    EXPECT_EQ(london, Utc(2024, 7, 1, 12, 0, 0));
}

TEST_F(TimeUtilsTest, UnixDateTimeReadsTheLocalClockOfThatInstant) {
    Zone("Europe/Berlin");
    LocalDateTime summer = TimeUtils::GetUnixDateTime(Utc(2024, 7, 14, 22, 30, 0));
    LocalDateTime winter = TimeUtils::GetUnixDateTime(Utc(2024, 1, 14, 22, 30, 0));
    // Berlin is at +2 in July and +1 in January, so 22:30 UTC reads 00:30 on the next day in
    // summer but 23:30 on the same day in winter.
    EXPECT_EQ(summer, local_days{year{2024} / 7 / 15} + minutes{30});
    EXPECT_EQ(winter, local_days{year{2024} / 1 / 14} + hours{23} + minutes{30});
    // The reading as milliseconds since the zone-less epoch.
    EXPECT_EQ(TimeUtils::ConvertMs(summer), Utc(2024, 7, 15, 0, 30, 0));
    // A UTC reading goes through its own overload and comes back as the same number, with no
    // offset applied.
    EXPECT_EQ(TimeUtils::ConvertMs(UtcDateTime{milliseconds{Utc(2024, 7, 15, 0, 30, 0)}}), Utc(2024, 7, 15, 0, 30, 0));
}

TEST_F(TimeUtilsTest, NewDayAndSameDayFollowTheLocalMidnight) {
    Zone("Europe/Berlin");
    // Local 2024-07-15 00:00:30 (UTC 07-14 22:00:30): in UTC it is still yesterday.
    NowAt(Utc(2024, 7, 14, 22, 0, 30));
    // In Berlin these two are 23:59:00 on the 14th and 00:00:10 on the 15th: only 70 seconds
    // apart, yet on different local days.
    int64_t yesterday2359 = Utc(2024, 7, 14, 21, 59, 0);
    int64_t today0000 = Utc(2024, 7, 14, 22, 0, 10);
    EXPECT_TRUE(TimeUtils::isNewDay(0));
    EXPECT_TRUE(TimeUtils::isNewDay(yesterday2359));
    EXPECT_FALSE(TimeUtils::isNewDay(today0000));
    EXPECT_FALSE(TimeUtils::isNewDay(TimeUtils::GetCurrentTimeUnix()));
    EXPECT_FALSE(TimeUtils::IsSameDay(yesterday2359, today0000));
    EXPECT_TRUE(TimeUtils::IsSameDay(today0000, TimeUtils::GetCurrentTimeUnix()));
    // Half past midnight in summer time is today, although 1970's offset here was an hour less.
    NowAt(Utc(2024, 7, 15, 8, 0, 0));
    // 22:30 UTC is 00:30 on the 15th at +2. Using an offset of +1 would put it at 23:30 on the
    // 14th and wrongly report a new day.
    EXPECT_FALSE(TimeUtils::isNewDay(Utc(2024, 7, 14, 22, 30, 0)));
    EXPECT_TRUE(TimeUtils::IsSameDay(Utc(2024, 7, 14, 22, 30, 0), Utc(2024, 7, 15, 21, 59, 59)));
    // A time from tomorrow is not a new day either.
    EXPECT_FALSE(TimeUtils::isNewDay(Utc(2024, 7, 16, 8, 0, 0)));
}

TEST_F(TimeUtilsTest, TimesBeyondTheCalendarAreRefusedOrTakenAsItsEnds) {
    // A reading near the ends of int64 overflowed when the zone's offset was added. Times from
    // stored data count as the nearest supported one; a reading is refused.
    Zone("Asia/Shanghai");
    NowAt(Utc(2024, 7, 1, 12, 0, 0));
    const int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
    // Tries both ends of int64 and the first value past each supported limit, so a limit that is
    // off by one shows up too.
    for (int64_t bad : {kMax, kMin, TimeUtils::MAX_UNIX_MS + 1, TimeUtils::MIN_UNIX_MS - 1})
        EXPECT_THROW(TimeUtils::GetUnixDateTime(bad), std::out_of_range) << bad;
    EXPECT_EQ(year_month_day{floor<days>(TimeUtils::GetUnixDateTime(TimeUtils::MIN_UNIX_MS))}, year{1} / 1 / 1);
    // The limits apply to the UTC instant, not to the local reading. The last accepted instant
    // therefore lands on the first day of year 10000 once Shanghai's 8 hours are added.
    EXPECT_EQ(year_month_day{floor<days>(TimeUtils::GetUnixDateTime(TimeUtils::MAX_UNIX_MS))}, year{10000} / 1 / 1);
    EXPECT_FALSE(TimeUtils::isNewDay(kMax));
    EXPECT_TRUE(TimeUtils::isNewDay(kMin));
    // Both arguments end up at the same upper limit, hence on the same day. The checks above
    // follow the same way: the upper end lies after today and the lower end before it.
    EXPECT_TRUE(TimeUtils::IsSameDay(kMax, TimeUtils::MAX_UNIX_MS));
    EXPECT_FALSE(TimeUtils::IsSameDay(kMin, kMax));
}

TEST_F(TimeUtilsTest, SameInstantIsADifferentDayInAnotherZone) {
    int64_t a = Utc(2024, 3, 1, 15, 0, 0), b = Utc(2024, 3, 1, 17, 0, 0);
    Zone("Asia/Shanghai");  // 23:00 and 01:00 next day
    EXPECT_FALSE(TimeUtils::IsSameDay(a, b));
    // The same two numbers must give a new answer right after the switch, so a zone looked up once
    // and then kept would fail here.
    Zone("UTC");
    EXPECT_TRUE(TimeUtils::IsSameDay(a, b));
}

TEST_F(TimeUtilsTest, DayRemainingTimeCountsRealSecondsToLocalMidnight) {
    Zone("Europe/Berlin");
    NowAt(Utc(2024, 7, 15, 21, 59, 30, 400));  // local 23:59:30.4
    // 29.6 s are left, and the part of a second is dropped.
    EXPECT_EQ(TimeUtils::GetDayRemainingTime(), 29);
    // The night the clocks go forward: 23 hours from midnight to midnight.
    NowAt(Utc(2024, 3, 30, 23, 0, 0));  // local 2024-03-31 00:00 (+1)
    EXPECT_EQ(TimeUtils::GetDayRemainingTime(), 23 * 3600);
    Zone("Asia/Shanghai");
    NowAt(Utc(2024, 3, 30, 16, 0, 0));  // local midnight exactly
    // At midnight itself the whole coming day remains, not zero.
    EXPECT_EQ(TimeUtils::GetDayRemainingTime(), 86400);
}

TEST_F(TimeUtilsTest, CurrentDateWithPatterns) {
    Zone("Europe/Berlin");
    NowAt(Utc(2024, 7, 4, 22, 5, 9, 42));  // local Friday 2024-07-05 00:05:09.042 (+02:00)
    struct Case {
        const char* pattern;
        const char* expected;
    };
    // A single letter stands for a whole standard pattern, so "d" prints a full date and "%d" is
    // needed for the day number alone. The "u" pattern prints the UTC time, and FFFF drops
    // trailing zeros, which turns .0420 into .042.
    for (Case c : {Case{"yyyy-MM-dd HH:mm:ss", "2024-07-05 00:05:09"},
                   Case{"yyyyMMdd", "20240705"},
                   Case{"d/M/yy h:m:s tt", "5/7/24 12:5:9 AM"},
                   Case{"dddd, MMMM d", "Friday, July 5"},
                   Case{"ddd MMM", "Fri Jul"},
                   Case{"HH:mm:ss.fff", "00:05:09.042"},
                   Case{"ss.FFFF", "09.042"},
                   Case{"zzz|zz|z|K", "+02:00|+02|+2|+02:00"},
                   Case{"'Day' d \"of\" M \\y", "Day 5 of 7 y"},
                   Case{"%d", "5"},
                   Case{"d", "07/05/2024"},
                   Case{"T", "00:05:09"},
                   Case{"s", "2024-07-05T00:05:09"},
                   Case{"u", "2024-07-04 22:05:09Z"},
                   Case{"", "07/05/2024 00:05:09"}}) {
        EXPECT_EQ(TimeUtils::GetCurrentDate(c.pattern), c.expected) << c.pattern;
    }
    // A lone letter that names no pattern and a quote left open are errors; neither is copied
    // through as text.
    EXPECT_THROW(TimeUtils::GetCurrentDate("Q"), std::invalid_argument);
    EXPECT_THROW(TimeUtils::GetCurrentDate("yyyy 'open"), std::invalid_argument);
}

TEST_F(TimeUtilsTest, DurationTextsAtTheirPaddingBoundaries) {
    struct Case {
        // The formatters share one signature, so a plain function pointer lets one table cover
        // them all.
        std::string (*format)(int64_t);
        int64_t input;
        const char* expected;
    };
    const int64_t day = 86400;
    // Two digits are a minimum width, not a limit: 360000 s is 100 hours and prints three. Without
    // an hours field the hours run on into minutes, so 3700 s is 61:40. The DdHhMm form drops the
    // seconds: 10 days less one second is 9 d 23 h 59 min 59 s and prints 09:23:59.
    for (Case c : {Case{TimeUtils::SecondFormatHhMmSs, 59, "00:00:59"},
                   Case{TimeUtils::SecondFormatHhMmSs, 3725, "01:02:05"},
                   Case{TimeUtils::SecondFormatHhMmSs, 35999, "09:59:59"},
                   Case{TimeUtils::SecondFormatHhMmSs, 36000, "10:00:00"},
                   Case{TimeUtils::SecondFormatHhMmSs, 360000, "100:00:00"},
                   Case{TimeUtils::SecondFormatHhMmSs, -5, "00:00:00"},
                   Case{TimeUtils::SecondFormatHhMmSs2, 3725, "01h 02m 05s"},
                   Case{TimeUtils::SecondFormatHhMmSs2, 36000, "10h 00m 00s"},
                   Case{TimeUtils::SecondFormatMmSs, 125, "02:05"},
                   Case{TimeUtils::SecondFormatMmSs, 599, "09:59"},
                   Case{TimeUtils::SecondFormatMmSs, 600, "10:00"},
                   Case{TimeUtils::SecondFormatMmSs, 3700, "61:40"},
                   Case{TimeUtils::SecondFormatDdHhMm, day + 3661, "01:01:01"},
                   Case{TimeUtils::SecondFormatDdHhMm, 10 * day - 1, "09:23:59"},
                   Case{TimeUtils::SecondFormatDdHhMm, 10 * day, "10:00:00"},
                   Case{TimeUtils::SecondFormatDdHhMm, 59, "00:00:00"},
                   Case{TimeUtils::SecondFormatDdHhMmSs, day + 3661, "01d 01h 01m 01s"},
                   Case{TimeUtils::SecondFormatDdHhMmSs, 123 * day + 9, "123d 00h 00m 09s"}}) {
        EXPECT_EQ(c.format(c.input), c.expected) << c.input;
    }
}

// Milliseconds are cut to whole seconds, so 59999 stays at 00:59. Without hours, 3700000 ms (1 h 1
// min 40 s) prints 01:40, unlike SecondFormatMmSs, which would give 61:40.
TEST_F(TimeUtilsTest, ConvertMsWithAndWithoutHours) {
    EXPECT_EQ(TimeUtils::ConvertMs(3661000, true), "01:01:01");
    EXPECT_EQ(TimeUtils::ConvertMs(3700000, false), "01:40");  // whole hours dropped
    EXPECT_EQ(TimeUtils::ConvertMs(59999, false), "00:59");
    EXPECT_EQ(TimeUtils::ConvertMs(360000000, true), "100:00:00");
    EXPECT_EQ(TimeUtils::ConvertMs(-1000, true), "00:00:00");
}

}  // namespace
