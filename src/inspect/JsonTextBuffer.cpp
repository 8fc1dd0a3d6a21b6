#include "inspect/JsonTextBuffer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <new>

namespace inspect {

namespace {

// Bytes written as they are inside a JSON string: printable ASCII but the quote and the backslash.
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
    return plain;
}();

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
    while (i < text.size()) {
        // A run of plain characters at once: names are mostly that.
        size_t plain = i;
        while (plain < text.size() && kPlain[static_cast<unsigned char>(text[plain])]) ++plain;
        if (plain > i) {
            at = WriteBytes(at, text.substr(i, plain - i));
            i = plain;
            if (i == text.size()) break;
        }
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
