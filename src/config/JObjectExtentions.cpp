/*
 * Reads typed values out of JSON objects whose fields may hold either the value or its text. The
 * number and boolean getters share one path: find the key, turn the value into text, then parse
 * that text, so 12 and "12" give the same result. A missing key, null or empty text yields the
 * fallback. Text that cannot be parsed raises ConfigError with a shortened view of the value,
 * except in GetLong, which takes its default instead.
 */
#include "config/JObjectExtentions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

namespace FPS::Scripts::Configs {

namespace {

std::string_view Trimmed(std::string_view s) {
    // The cast is needed because std::isspace is undefined for negative values, which a plain char
    // holding a non-ASCII byte can be.
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// The whole text as a number of type N, or nothing. A leading "+" is accepted as well as "-".
template <class N>
std::optional<N> ParseNumber(std::string_view text) {
    text = Trimmed(text);
    // std::from_chars does not accept a leading plus, so it is dropped here: "+5" becomes 5. In
    // "+-5" it stays and makes the parse fail, as does a lone "+".
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    N value{};
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<N>)
        r = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    else
        r = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed. For int32_t, "12abc" reads 12 without an error but stops at the "a",
    // while "99999999999" is read to its end and reported as out of range.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// The text of the key's value when there is one to read: absent key, null and empty text give
// nothing, so the caller takes its fallback.
std::optional<std::string> ReadableText(const JObject& model, const std::string& key, const JObject** value) {
    *value = JObjectExtentions::Find(model, key);
    if (!*value) return std::nullopt;
    auto text = JObjectExtentions::TextOf(**value);
    // Text of blanks alone is not empty, so it passes here and then fails to parse: GetInt32
    // throws for it, GetLong gives its default.
    if (!text || text->empty()) return std::nullopt;
    return text;
}

}  // namespace

const JObject* JObjectExtentions::Find(const JObject& model, const std::string& key) {
    if (!model.is_object()) return nullptr;
    auto it = model.find(key);
    // The pointer refers into model, so it is valid only while model lives and the element stays
    // in place.
    return it == model.end() ? nullptr : &*it;
}

std::optional<std::string> JObjectExtentions::TextOf(const JObject& value) {
    switch (value.type()) {
        case JObject::value_t::null:
        case JObject::value_t::discarded: return std::nullopt;
        case JObject::value_t::string: return value.get_ref<const std::string&>();
        case JObject::value_t::boolean: return value.get<bool>() ? "True" : "False";
        case JObject::value_t::number_float: {
            // The shortest form that reads back, as a JSON number's text is: 40.0 is "40".
            double d = value.get<double>();
            // Large enough: the shortest form of a double needs at most 24 characters. A stored
            // 40.0 gives "40", which GetInt32 accepts, while 40.5 makes it throw.
            char buf[32];
            auto r = std::to_chars(buf, buf + sizeof buf, d);
            return std::string(buf, r.ptr);
        }
        // Integers, arrays and objects take their compact JSON text. The replace handler keeps
        // dump from throwing on invalid UTF-8.
        default: return value.dump(-1, ' ', false, JObject::error_handler_t::replace);
    }
}

std::string JObjectExtentions::Shown(const JObject& value) {
    constexpr size_t kMax = 80;
    std::string text = value.dump(-1, ' ', false, JObject::error_handler_t::replace);
    if (text.size() <= kMax) return text;
    // The limit counts bytes. If a three-byte character starts at byte 79, byte 80 is a
    // continuation byte, so the cut moves back to 79 and drops that character whole.
    size_t cut = kMax;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole characters only
    return text.substr(0, cut) + "...";
}

std::optional<std::string> JObjectExtentions::GetString(const JObject& model, const std::string& key,
                                                        std::optional<std::string> fallback) {
    const JObject* value = Find(model, key);
    if (!value) return fallback;
    // The fallback serves an absent key alone: a null value gives nothing, and an empty string is
    // returned as it is.
    return TextOf(*value);
}

int32_t JObjectExtentions::GetInt32(const JObject& model, const std::string& key, int32_t fallback) {
    const JObject* value = nullptr;
    auto text = ReadableText(model, key, &value);
    if (!text) return fallback;
    if (auto n = ParseNumber<int32_t>(*text)) return *n;
    throw ConfigError(key, Shown(*value), "is not a 32-bit integer");
}

float JObjectExtentions::GetFloat(const JObject& model, const std::string& key, float fallback) {
    const JObject* value = nullptr;
    auto text = ReadableText(model, key, &value);
    if (!text) return fallback;
    // A number beyond the range of float, such as 1e40, does not parse and ends in the error
    // below.
    if (auto n = ParseNumber<float>(*text)) return *n;
    throw ConfigError(key, Shown(*value), "is not a 32-bit float");
}

bool JObjectExtentions::GetBool(const JObject& model, const std::string& key, bool fallback) {
    const JObject* value = nullptr;
    auto text = ReadableText(model, key, &value);
    if (!text) return fallback;
    std::string lower(Trimmed(*text));
    // Lower-casing accepts the "True" and "False" that TextOf makes from JSON booleans as well as
    // text in any case. The number 1 matches neither word and throws.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "true") return true;
    if (lower == "false") return false;
    throw ConfigError(key, Shown(*value), "is not true or false");
}

int64_t JObjectExtentions::GetLong(const JObject& model, const std::string& key, int64_t defaultNum) {
    const JObject* value = nullptr;
    auto text = ReadableText(model, key, &value);
    if (!text) return defaultNum;
    // Does not throw for unreadable text: "abc" and 1.5 both give defaultNum.
    return ParseNumber<int64_t>(*text).value_or(defaultNum);
}

}  // namespace FPS::Scripts::Configs
