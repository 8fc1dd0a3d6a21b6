#include "util/StringUtil.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace Framework::Utilities {

namespace {

// Inserts "," between groups of three digits of a plain digit string.
std::string Grouped(const std::string& digits) {
    std::string out;
    size_t lead = digits.size() % 3;
    if (lead == 0) lead = 3;
    out.append(digits, 0, std::min(lead, digits.size()));
    for (size_t i = lead; i < digits.size(); i += 3) {
        out += ',';
        out.append(digits, i, 3);
    }
    return out;
}

std::string Two(int64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
    return buf;
}

// One of the short gold forms: the quotient in single precision, cut (never rounded) to
// `scale` (10 or 100) parts, then the suffix.
std::string Shortened(int gold, float unit, float scale, const char* suffix) {
    float quotient = static_cast<float>(gold) / unit;
    float cut = std::trunc(quotient * scale) / scale;
    return StringUtil::FloatText(cut) + suffix;
}

std::string FormatGoldWith(int gold, float scale) {
    float g = static_cast<float>(gold);
    if (g < StringUtil::TenThousand) return std::to_string(gold);
    if (g < StringUtil::Million) return Shortened(gold, StringUtil::Thousand, scale, "K");
    if (g < StringUtil::Billion) return Shortened(gold, StringUtil::Million, scale, "M");
    return Shortened(gold, StringUtil::Billion, scale, "B");
}

}  // namespace

std::string StringUtil::FloatText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string text(buf, result.ptr);
    return text == "-0" ? "0" : text;
}

std::string StringUtil::FormatNumber(int value) {
    long long v = value;
    std::string digits = std::to_string(v < 0 ? -v : v);
    return (v < 0 ? "-" : "") + Grouped(digits);
}

std::string StringUtil::FormatPercentRate(float rate) {
    if (std::isnan(rate)) return "NaN";
    if (std::isinf(rate)) return rate > 0 ? "Infinity" : "-Infinity";
    // The float times 100 and then 10 is exact in double, so a true half rounds away from zero
    // as a decimal printout would, not to even.
    double tenths = std::round(static_cast<double>(rate) * 100.0 * 10.0);
    bool negative = tenths < 0;
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", std::fabs(tenths));
    std::string digits = buf;
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - 1);
    return (negative ? "-" : "") + Grouped(whole) + "." + digits.back() + "%";
}

std::string StringUtil::FormatGold(int gold) { return FormatGoldWith(gold, 10.0f); }

std::string StringUtil::FormatGold_MainPage(int gold) { return FormatGoldWith(gold, 100.0f); }

std::string StringUtil::FormatHMS(int64_t seconds) {
    seconds = std::max<int64_t>(seconds, 0);
    int64_t h = seconds / 3600, rest = seconds % 3600, m = rest / 60, s = rest % 60;
    std::string hours = seconds <= 35999 ? Two(h) : std::to_string(h);
    std::string minutes = rest <= 599 ? Two(m) : std::to_string(m);
    return hours + ":" + minutes + ":" + Two(s);
}

}  // namespace Framework::Utilities
