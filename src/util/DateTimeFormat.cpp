/*
 * Turns a local wall-clock time and its UTC offset into text by a .NET-style date pattern.
 * FormatDateTime decides how the format is read: a single letter is looked up as a standard
 * pattern, anything longer is taken as a custom one. Both end in Custom, which splits the time
 * into fields once and then walks the pattern run by run, appending to the result. An unknown
 * single letter or an unclosed quote throws std::invalid_argument.
 */
#include "util/DateTimeFormat.h"

#include <array>
#include <cstdlib>
#include <stdexcept>

namespace Framework::Utilities {

namespace {

using namespace std::chrono;
using LocalMs = local_time<milliseconds>;

// Indexed by weekday::c_encoding, which counts from 0 for Sunday, so Sunday must stay first.
constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
// Months count from 1, so lookups subtract 1.
constexpr std::array<const char*, 12> kMonthNames = {"January", "February", "March",     "April",
                                                     "May",     "June",     "July",      "August",
                                                     "September", "October", "November", "December"};

// The invariant culture's standard patterns; `utc` marks the ones written in UTC.
struct Standard {
    const char* pattern;
    bool utc;
};

// Returns false for an unknown letter and leaves `out` as it was. Case matters for most letters:
// 'd' is the short date, 'D' the long one.
bool StandardPattern(char c, Standard& out) {
    switch (c) {
        case 'd': out = {"MM/dd/yyyy", false}; return true;
        case 'D': out = {"dddd, dd MMMM yyyy", false}; return true;
        case 'f': out = {"dddd, dd MMMM yyyy HH:mm", false}; return true;
        case 'F': out = {"dddd, dd MMMM yyyy HH:mm:ss", false}; return true;
        case 'g': out = {"MM/dd/yyyy HH:mm", false}; return true;
        case 'G': out = {"MM/dd/yyyy HH:mm:ss", false}; return true;
        case 'm':
        case 'M': out = {"MMMM dd", false}; return true;
        case 'o':
        // The quotes make the separators literal text. Seven f's and K give, for example,
        // 2024-03-05T08:30:00.0070000+08:00.
        case 'O': out = {"yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK", false}; return true;
        case 'r':
        case 'R': out = {"ddd, dd MMM yyyy HH':'mm':'ss 'GMT'", true}; return true;
        case 's': out = {"yyyy'-'MM'-'dd'T'HH':'mm':'ss", false}; return true;
        case 't': out = {"HH:mm", false}; return true;
        case 'T': out = {"HH:mm:ss", false}; return true;
        case 'u': out = {"yyyy'-'MM'-'dd HH':'mm':'ss'Z'", true}; return true;
        case 'U': out = {"dddd, dd MMMM yyyy HH:mm:ss", true}; return true;
        case 'y':
        case 'Y': out = {"yyyy MMMM", false}; return true;
        default: return false;
    }
}

// Pads with zeros but never cuts, and the sign does not count towards the width: (5, 2) gives 05,
// (-5, 2) gives -05, (2024, 2) gives 2024.
std::string Padded(long long value, int digits) {
    std::string s = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
    return value < 0 ? "-" + s : s;
}

struct Fields {
    int year;
    unsigned month, day, weekday;
    long long hour, minute, second, millisecond;
};

// Rounding down, not towards zero, keeps times before 1970 right: one millisecond before the epoch
// is 23:59:59.999 on 31 December 1969, and the time of day is never negative.
Fields Split(LocalMs wall) {
    auto dayStart = floor<days>(wall);
    year_month_day ymd{dayStart};
    hh_mm_ss<milliseconds> tod{wall - dayStart};
    return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
            weekday{dayStart}.c_encoding(), tod.hours().count(), tod.minutes().count(), tod.seconds().count(),
            tod.subseconds().count()};
}

// Needs i inside f, as the character at i is counted without a check.
size_t RunLength(std::string_view f, size_t i) {
    size_t n = 1;
    while (i + n < f.size() && f[i + n] == f[i]) ++n;
    return n;
}

// The sign is taken first so that the divisions work on a positive number. An offset of -12600
// seconds gives -3 in form 1, -03 in form 2 and -03:30 in form 3.
std::string Offset(long offsetSeconds, int form) {
    char sign = offsetSeconds < 0 ? '-' : '+';
    long abs = std::labs(offsetSeconds);
    long hours = abs / 3600, minutes = (abs % 3600) / 60;
    if (form == 1) return sign + std::to_string(hours);
    if (form == 2) return sign + Padded(hours, 2);
    return sign + Padded(hours, 2) + ":" + Padded(minutes, 2);
}

std::string Custom(LocalMs wall, long offset, std::string_view f) {
    const Fields t = Split(wall);
    std::string out;
    // The run length decides the form of a field. Cases that break advance by the whole run at the
    // bottom; quotes, backslash and percent move i themselves and continue.
    for (size_t i = 0; i < f.size();) {
        char c = f[i];
        size_t n = RunLength(f, i);
        switch (c) {
            case 'd':
                if (n == 1) out += std::to_string(t.day);
                else if (n == 2) out += Padded(t.day, 2);
                else if (n == 3) out += std::string(kDayNames[t.weekday]).substr(0, 3);
                else out += kDayNames[t.weekday];
                break;
            case 'f':
            case 'F': {
                // Fractions of a second to n digits (at most 7); the clock has milliseconds.
                size_t digits = std::min<size_t>(n, 7);
                // Digits are cut, not rounded: 7 ms becomes 0070000, so fff gives 007 and ff gives
                // 00.
                std::string frac = Padded(t.millisecond, 3) + "0000";
                frac.resize(digits);
                // F drops trailing zeros, and if nothing is left also the dot before it: ss.FFF at
                // 5 s and 0 ms gives 05.
                if (c == 'F') {
                    while (!frac.empty() && frac.back() == '0') frac.pop_back();
                    if (frac.empty() && !out.empty() && out.back() == '.') out.pop_back();
                }
                out += frac;
                break;
            }
            case 'g': out += "A.D."; break;
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            case 'h': out += Padded((t.hour % 12 == 0) ? 12 : t.hour % 12, n >= 2 ? 2 : 1); break;
            case 'H': out += Padded(t.hour, n >= 2 ? 2 : 1); break;
            case 'K': out += Offset(offset, 3); break;
            case 'm': out += Padded(t.minute, n >= 2 ? 2 : 1); break;
            case 'M':
                if (n <= 2) out += Padded(t.month, static_cast<int>(n));
                else if (n == 3) out += std::string(kMonthNames[t.month - 1]).substr(0, 3);
                else out += kMonthNames[t.month - 1];
                break;
            case 's': out += Padded(t.second, n >= 2 ? 2 : 1); break;
            case 't': out += (t.hour < 12 ? std::string("AM") : std::string("PM")).substr(0, n >= 2 ? 2 : 1); break;
            case 'y':
                // The year 2005 gives 5, 05, 2005 and 02005 for one, two, four and five letters.
                if (n == 1) out += std::to_string(t.year % 100);
                else if (n == 2) out += Padded(t.year % 100, 2);
                else out += Padded(t.year, static_cast<int>(n));
                break;
            case 'z': out += Offset(offset, n >= 3 ? 3 : static_cast<int>(n)); break;
            case '\'':
            case '"': {
                // Only the same kind of quote closes the text, so the other kind can stand inside
                // it. A backslash has no special meaning there.
                size_t end = f.find(c, i + 1);
                if (end == std::string_view::npos)
                    throw std::invalid_argument("date pattern has an unterminated quote: " + std::string(f));
                out.append(f.substr(i + 1, end - i - 1));
                i = end + 1;
                continue;
            }
            case '\\':
                if (i + 1 < f.size()) out += f[i + 1];
                // For a backslash at the very end this steps past the end, which finishes the loop
                // with nothing added.
                i += 2;
                continue;
            case '%':  // "%d": a one-letter custom pattern
                i += 1;
                continue;
            // Separators and letters without a meaning are copied as they stand, the whole run at
            // once.
            default:
                out.append(n, c);
                break;
        }
        i += n;
    }
    return out;
}

}  // namespace

std::string FormatDateTime(LocalMs wall, long utcOffsetSeconds, std::string_view format) {
    // An empty format then takes the one-letter path below.
    if (format.empty()) format = "G";
    // Length alone decides, so "d" gives the date 03/05/2024 while "%d" goes to Custom and gives
    // the day, 5.
    if (format.size() == 1) {
        Standard standard{};
        if (!StandardPattern(format[0], standard))
            throw std::invalid_argument("unknown standard date pattern: " + std::string(format));
        // Subtracting the offset turns wall time into UTC, and the offset passed on is 0 to match:
        // 08:30 at +28800 seconds is written as 00:30.
        if (standard.utc) return Custom(wall - seconds(utcOffsetSeconds), 0, standard.pattern);
        return Custom(wall, utcOffsetSeconds, standard.pattern);
    }
    return Custom(wall, utcOffsetSeconds, format);
}

}  // namespace Framework::Utilities
