/*
 * Reads the current moment from one replaceable clock, turns Unix milliseconds into local calendar
 * readings, and writes durations as text. The day tests pass through LocalDate and
 * GetUnixDateTime, which adds the zone offset in force at the given instant, and then compare
 * whole dates. The duration texts use neither clock nor zone. The state shared between calls is
 * the clock override and the C library's zone data, which tzset refreshes.
 */
#include "util/TimeUtils.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>

#include "util/DateTimeFormat.h"

namespace Framework::Utilities {

using namespace std::chrono;

namespace {

// Held inside the function so that it is constructed on first use, even by a call made during
// static initialization. An empty function means the system clock.
std::function<system_clock::time_point()>& ClockOverride() {
    static std::function<system_clock::time_point()> clock;
    return clock;
}

// Rounds toward negative infinity where C++ division rounds toward zero: -1 / 1000 gives q = 0
// with a remainder and differing signs, so the result is -1.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Local calendar date of a Unix-ms time, taken as the nearest one the calendar can hold.
local_days LocalDate(int64_t unix) {
    // Without the clamp, GetUnixDateTime would throw for a stored time outside its range.
    return floor<days>(TimeUtils::GetUnixDateTime(std::clamp(unix, TimeUtils::MIN_UNIX_MS, TimeUtils::MAX_UNIX_MS)));
}

int64_t UnixMsNow() { return duration_cast<milliseconds>(TimeUtils::NowUtc().time_since_epoch()).count(); }

std::string Two(int64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
    return buf;
}

// A leading field: padded only when the whole input is below `padBelow`, else written in full.
std::string Leading(int64_t value, int64_t whole, int64_t padBelow) {
    return whole < padBelow ? Two(value) : std::to_string(value);
}

}  // namespace

void TimeUtils::SetClock(std::function<system_clock::time_point()> clock) { ClockOverride() = std::move(clock); }

system_clock::time_point TimeUtils::NowUtc() {
    auto& clock = ClockOverride();
    return clock ? clock() : system_clock::now();
}

long TimeUtils::UtcOffsetSeconds(int64_t unix) {
    // Read TZ afresh: the zone may have been changed since the last call.
    tzset();
    // Flooring puts 1 ms before 1970 in second -1; plain division would put it in second 0 and
    // could read the offset on the wrong side of a zone change.
    time_t seconds = static_cast<time_t>(FloorDiv(unix, 1000));
    std::tm local{};
    // If the conversion fails, local time is taken to equal UTC.
    if (!localtime_r(&seconds, &local)) return 0;
    return local.tm_gmtoff;
}

// The 8 hours are 28800000 ms, or 288000000000 ticks, so the result is 621356256000000000.
int64_t TimeUtils::epoch() {
    return UNIX_EPOCH_TICKS + duration_cast<milliseconds>(EPOCH_DATE_TIME.time_since_epoch()).count() *
                                  TICKS_PER_MILLISECOND;
}

int64_t TimeUtils::NowInSeconds() { return duration_cast<seconds>(NowUtc() - EPOCH_DATE_TIME).count(); }

int64_t TimeUtils::Now() { return duration_cast<milliseconds>(NowUtc() - EPOCH_DATE_TIME).count(); }

int64_t TimeUtils::GetCurrentTimeUnix() { return UnixMsNow(); }

int64_t TimeUtils::GetCurrentTimeSeconds() { return duration_cast<seconds>(NowUtc().time_since_epoch()).count(); }

LocalDateTime TimeUtils::GetUnixDateTime(int64_t unix) {
    // The check is on the instant before the offset is added, so the local reading may pass either
    // end by up to that offset.
    if (unix < MIN_UNIX_MS || unix > MAX_UNIX_MS)
        throw std::out_of_range("TimeUtils.GetUnixDateTime: " + std::to_string(unix) +
                                " ms is outside the years 1 to 9999");
    // The offset in force at that instant, so summer and winter dates both read true.
    return LocalDateTime{milliseconds{unix + int64_t{UtcOffsetSeconds(unix)} * 1000}};
}

std::string TimeUtils::SecondFormatHhMmSs2(int64_t second) {
    second = std::max<int64_t>(second, 0);
    int64_t h = second / 3600, m = second % 3600 / 60, s = second % 60;
    return Leading(h, second, 36000) + "h " + Two(m) + "m " + Two(s) + "s";
}

std::string TimeUtils::SecondFormatDdHhMm(int64_t second) {
    second = std::max<int64_t>(second, 0);
    int64_t d = second / 86400, h = second % 86400 / 3600, m = second % 3600 / 60;
    return Leading(d, second, 864000) + ":" + Two(h) + ":" + Two(m);
}

std::string TimeUtils::SecondFormatHhMmSs(int64_t second) {
    second = std::max<int64_t>(second, 0);
    int64_t h = second / 3600, m = second % 3600 / 60, s = second % 60;
    return Leading(h, second, 36000) + ":" + Two(m) + ":" + Two(s);
}

// Minutes are not wrapped into hours: 3725 gives "62:05".
std::string TimeUtils::SecondFormatMmSs(int64_t second) {
    second = std::max<int64_t>(second, 0);
    int64_t m = second / 60, s = second % 60;
    return Leading(m, second, 600) + ":" + Two(s);
}

std::string TimeUtils::SecondFormatDdHhMmSs(int64_t second) {
    second = std::max<int64_t>(second, 0);
    int64_t d = second / 86400, h = second % 86400 / 3600, m = second % 3600 / 60, s = second % 60;
    return Leading(d, second, 864000) + "d " + Two(h) + "h " + Two(m) + "m " + Two(s) + "s";
}

std::string TimeUtils::GetCurrentDate(const std::string& format) {
    // One clock reading serves both the date and its offset, so the two cannot straddle a zone
    // change.
    int64_t unix = UnixMsNow();
    return FormatDateTime(GetUnixDateTime(unix), UtcOffsetSeconds(unix), format);
}

int64_t TimeUtils::GetDayRemainingTime() {
    int64_t unix = UnixMsNow();
    local_days tomorrow = LocalDate(unix) + days{1};
    // Back from the local wall clock to an instant: mktime knows the zone's rules for that
    // night (a daylight-saving change makes the day 23 or 25 hours long).
    year_month_day ymd{tomorrow};
    std::tm midnight{};
    midnight.tm_year = static_cast<int>(ymd.year()) - 1900;
    midnight.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
    midnight.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
    // A negative flag makes mktime work out whether daylight saving applies at that midnight.
    midnight.tm_isdst = -1;
    tzset();
    time_t at = mktime(&midnight);
    if (at == static_cast<time_t>(-1)) return 0;
    // A started second is dropped: with 1500 ms left the result is 1, and in the last second
    // before midnight it is 0.
    return std::max<int64_t>(0, FloorDiv(int64_t{at} * 1000 - unix, 1000));
}

bool TimeUtils::isNewDay(int64_t lastTime) {
    if (lastTime == 0) return true;
    // A time on a later local date than today gives false, as does one from today.
    return LocalDate(lastTime) < LocalDate(UnixMsNow());
}

bool TimeUtils::IsSameDay(int64_t date1, int64_t date2) { return LocalDate(date1) == LocalDate(date2); }

std::string TimeUtils::ConvertMs(int64_t totalMs, bool withHour) {
    totalMs = std::max<int64_t>(totalMs, 0);
    int64_t hours = totalMs / 3600000, minutes = totalMs / 60000 % 60, secs = totalMs / 1000 % 60;
    if (withHour) return Two(hours) + ":" + Two(minutes) + ":" + Two(secs);
    // The hours are dropped here: 3725000 ms gives "02:05", or "01:02:05" with hours.
    return Two(minutes) + ":" + Two(secs);
}

int64_t TimeUtils::ConvertMs(LocalDateTime dateTime) { return (dateTime - EPOCH_DATE_TIME2).count(); }

int64_t TimeUtils::ConvertMs(UtcDateTime dateTime) {
    // The reading counts, not the zone: the same fields as a zone-less date-time.
    return (dateTime.time_since_epoch() - EPOCH_DATE_TIME2.time_since_epoch()).count();
}

}  // namespace Framework::Utilities
