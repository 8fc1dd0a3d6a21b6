#pragma once
// Composite formatting as the SDK layer's log lines are written: "{0}", "{1}" ... stand for
// the arguments, "{{" and "}}" for literal braces. Values become text the way the log has
// always shown them: booleans as True/False, numbers in their shortest exact form.
#include <charconv>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace ZavSDK::Scripts::Utils {

std::string FormatText(const std::string& format, const std::vector<std::string>& args);

inline std::string ToText(const std::string& s) { return s; }
inline std::string ToText(const char* s) { return s ? s : ""; }
inline std::string ToText(bool b) { return b ? "True" : "False"; }
template <class T>
std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, std::string> ToText(T v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

template <class... A>
std::string Format(const std::string& format, const A&... args) {
    return FormatText(format, std::vector<std::string>{ToText(args)...});
}

}  // namespace ZavSDK::Scripts::Utils
