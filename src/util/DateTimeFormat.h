#pragma once
// Writes a date-time with a .NET-style date pattern ("yyyy-MM-dd HH:mm:ss", "yyyyMMdd", or a
// one-letter standard pattern such as "d" or "T"), with the invariant culture's names and
// separators. The scripts pass such patterns to TimeUtils.GetCurrentDate.
#include <chrono>
#include <string>
#include <string_view>

namespace Framework::Utilities {

// `wall` is the wall-clock reading; `utcOffsetSeconds` is how far it is ahead of UTC (used by
// the zone specifiers and by the UTC standard patterns "r", "u" and "U").
// Throws std::invalid_argument for an unknown one-letter pattern or an unterminated quote.
std::string FormatDateTime(std::chrono::local_time<std::chrono::milliseconds> wall, long utcOffsetSeconds,
                           std::string_view format);

}  // namespace Framework::Utilities
