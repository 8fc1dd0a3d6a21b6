#pragma once
// Clock readings, day tests and duration texts. Two bases are in use: the game's own epoch
// (1970-01-01 08:00 UTC, so NowInSeconds is Unix time minus 28800) and Unix time. Local dates
// follow the process time zone (TZ), read afresh at each call.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace Framework::Utilities {

// A wall-clock reading with no time zone attached, to the millisecond.
using LocalDateTime = std::chrono::local_time<std::chrono::milliseconds>;
// An instant in UTC, to the millisecond.
using UtcDateTime = std::chrono::sys_time<std::chrono::milliseconds>;

class TimeUtils {
public:
    static constexpr int64_t TICKS_PER_MILLISECOND = 10000;  // a tick is 100 ns
    static constexpr int64_t TICKS_PER_SECOND = 10000000;
    // Ticks from 0001-01-01 to 1970-01-01, the tick base's own origin.
    static constexpr int64_t UNIX_EPOCH_TICKS = 621355968000000000;

    // 1970-01-01 08:00:00 UTC.
    static constexpr UtcDateTime EPOCH_DATE_TIME =
        UtcDateTime{std::chrono::sys_days{std::chrono::year{1970} / 1 / 1} + std::chrono::hours{8}};
    // 1970-01-01 00:00:00 with no time zone.
    static constexpr LocalDateTime EPOCH_DATE_TIME2 =
        LocalDateTime{std::chrono::local_days{std::chrono::year{1970} / 1 / 1}};

    // The instants the date helpers take, in Unix milliseconds: the years 1 to 9999 (UTC).
    // Beyond them the calendar arithmetic would overflow.
    static constexpr int64_t MIN_UNIX_MS = -62135596800000;
    static constexpr int64_t MAX_UNIX_MS = 253402300799999;

    // Ticks of EPOCH_DATE_TIME.
    static int64_t epoch();
    // Whole seconds since EPOCH_DATE_TIME (Unix time minus 28800).
    static int64_t NowInSeconds();
    // Whole milliseconds since EPOCH_DATE_TIME.
    static int64_t Now();
    static int64_t TimeStamp() { return Now(); }
    // Unix time in milliseconds and in seconds.
    static int64_t GetCurrentTimeUnix();
    static int64_t GetCurrentTimeSeconds();
    // The local wall-clock reading at `unix` milliseconds of Unix time; std::out_of_range
    // outside MIN_UNIX_MS..MAX_UNIX_MS.
    static LocalDateTime GetUnixDateTime(int64_t unix);

    // Duration texts; fields below 10 get a leading "0", a large leading field is written in
    // full, and a negative duration is written as zero.
    static std::string SecondFormatHhMmSs2(int64_t second);   // 01h 02m 05s
    static std::string SecondFormatDdHhMm(int64_t second);    // 01:01:01
    static std::string SecondFormatHhMmSs(int64_t second);    // 01:02:05
    static std::string SecondFormatMmSs(int64_t second);      // 02:05
    static std::string SecondFormatDdHhMmSs(int64_t second);  // 01d 01h 01m 01s

    // The local now with a date pattern ("yyyy-MM-dd HH:mm:ss", "yyyyMMdd", "T", ...).
    static std::string GetCurrentDate(const std::string& format);
    // Whole seconds from now to the next local midnight.
    static int64_t GetDayRemainingTime();
    // True for 0, or when `lastTime` (Unix ms) fell on a local date before today. These two
    // take stored times: one beyond MIN_UNIX_MS..MAX_UNIX_MS counts as the nearest one inside.
    static bool isNewDay(int64_t lastTime);
    // True when both Unix-ms times fall on the same local date.
    static bool IsSameDay(int64_t date1, int64_t date2);
    // "HH:mm:ss" of a millisecond duration (hours in full), or "mm:ss" (minutes of the hour).
    static std::string ConvertMs(int64_t totalMs, bool withHour);
    // Whole milliseconds of a date-time's reading since EPOCH_DATE_TIME2.
    static int64_t ConvertMs(LocalDateTime dateTime);
    static int64_t ConvertMs(UtcDateTime dateTime);

    // Where "now" comes from; an empty function restores the system clock. For tests and
    // tools that replay a fixed moment.
    static void SetClock(std::function<std::chrono::system_clock::time_point()> clock);
    static std::chrono::system_clock::time_point NowUtc();
    // How far local time is ahead of UTC at `unix` milliseconds, in seconds.
    static long UtcOffsetSeconds(int64_t unix);
};

}  // namespace Framework::Utilities
