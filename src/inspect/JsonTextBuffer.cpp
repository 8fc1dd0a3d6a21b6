#include "inspect/JsonTextBuffer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <new>

namespace inspect {

namespace {

// Bytes written as they are inside a JSON string: printable ASCII but the quote and the backslash.
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
    return plain;
}();

// Whether any of the eight bytes of `w` is not plain: below 0x20, from 0x80 on, a quote or a
// backslash (each test is exact about whether some byte matches, which is all that is needed).
inline bool AnyNotPlain(uint64_t w) {
    constexpr uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
    auto anyZero = [](uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    const uint64_t below20 = (w - kOnes * 0x20) & ~w & kHighs;
    return (below20 | (w & kHighs) | anyZero(w ^ (kOnes * '"')) | anyZero(w ^ (kOnes * '\\'))) != 0;
}

// The length of the UTF-8 sequence that starts at `text[i]`, or 0 when it is not a valid one
// (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF, cut short).
size_t Utf8Length(std::string_view text, size_t i) {
    auto c = static_cast<unsigned char>(text[i]);
    size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
    if (length == 0 || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    auto c1 = static_cast<unsigned char>(text[i + 1]);
    if (length == 3 && ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0))) return 0;
    if (length == 4 && ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))) return 0;
    return length;
}

}  // namespace

void JsonTextBuffer::Grow(size_t bytes) { Resize(std::max({capacity_ * 2, size_ + bytes, size_t{4096}})); }

void JsonTextBuffer::Resize(size_t capacity) {
    void* grown = std::realloc(data_.get(), capacity);
    if (!grown) throw std::bad_alloc();
    (void)data_.release();
    data_.reset(static_cast<char*>(grown));
    capacity_ = capacity;
}

char* WriteInteger(char* at, long long value) { return std::to_chars(at, at + JsonTextBuffer::kIntegerRoom, value).ptr; }

char* WriteJsonString(char* at, std::string_view text) {
    *at++ = '"';
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        // Plain characters eight at a time (names are mostly that), then one at a time up to the
        // first that is not or the end.
        uint64_t w;
        for (; i + 8 <= n; i += 8, at += 8) {
            std::memcpy(&w, text.data() + i, 8);
            if (AnyNotPlain(w)) break;
            std::memcpy(at, &w, 8);
        }
        // The last few as the last eight, which overlap bytes written already (and alike).
        if (i + 8 > n && n >= 8 && i < n) {
            std::memcpy(&w, text.data() + n - 8, 8);
            if (!AnyNotPlain(w)) {
                std::memcpy(at - (i - (n - 8)), &w, 8);
                at += n - i;
                break;
            }
        }
        while (i < n && kPlain[static_cast<unsigned char>(text[i])]) *at++ = text[i++];
        if (i == n) break;
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            *at++ = '\\';
            *at++ = static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            at = WriteLiteral(at, "\\u00");
            *at++ = kHex[c >> 4];
            *at++ = kHex[c & 15];
            ++i;
        } else if (size_t length = Utf8Length(text, i)) {
            at = WriteBytes(at, text.substr(i, length));
            i += length;
        } else {
            at = WriteLiteral(at, "\xEF\xBF\xBD");
            ++i;
        }
    }
    *at++ = '"';
    return at;
}

}  // namespace inspect
