/*
 * Converts UTF-8 text to the bytes of a chosen encoding and spells the MD5 digest of those bytes
 * in hexadecimal. Md5Encrypt runs its input through Encode and hands the result to libcrypto.
 * Encode goes by way of code points, except for UTF-8, whose bytes pass through as given. The
 * digest depends on the encoding, so digests that are to be compared must use the same one.
 */
#include "util/EncryptUtils.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include <openssl/evp.h>

namespace Framework::Utilities {

namespace {

// Code points of a UTF-8 text; a malformed sequence counts as one U+FFFD.
std::vector<char32_t> DecodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        // The whole sequence must fit before the loop reads past the lead byte; len 0 marks a byte
        // that cannot start one.
        bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 0x2) ok = false;
            else cp = (cp << 6) | (cc & 0x3F);
        }
        if (ok) {
            // The smallest code point that needs each length, indexed by len. It refuses overlong
            // forms: C0 80 decodes to 0, below 0x80.
            static const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
            if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) ok = false;
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skipping a single byte lets decoding resume at the next valid lead byte. A cut-off
            // E2 82 thus gives two U+FFFD.
            ++i;
        } else {
            out.push_back(cp);
            i += static_cast<size_t>(len);
        }
    }
    return out;
}

void PutUtf16(std::string& out, char16_t unit, bool bigEndian) {
    char lo = static_cast<char>(unit & 0xFF), hi = static_cast<char>(unit >> 8);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
}

}  // namespace

std::string EncryptUtils::Encode(const std::string& utf8, Encoding encoding) {
    if (encoding == Encoding::UTF8) return utf8;
    std::string out;
    for (char32_t cp : DecodeUtf8(utf8)) {
        switch (encoding) {
            case Encoding::ASCII: out += cp < 0x80 ? static_cast<char>(cp) : '?'; break;
            case Encoding::Unicode:
            case Encoding::BigEndianUnicode: {
                bool be = encoding == Encoding::BigEndianUnicode;
                if (cp >= 0x10000) {
                    // Splits the 20-bit offset into a surrogate pair: U+1F600 gives v = 0xF600, so
                    // D83D and then DE00.
                    char32_t v = cp - 0x10000;
                    PutUtf16(out, static_cast<char16_t>(0xD800 + (v >> 10)), be);
                    PutUtf16(out, static_cast<char16_t>(0xDC00 + (v & 0x3FF)), be);
                } else {
                    PutUtf16(out, static_cast<char16_t>(cp), be);
                }
                break;
            }
            case Encoding::UTF32:
                for (int k = 0; k < 4; ++k) out += static_cast<char>((cp >> (8 * k)) & 0xFF);
                break;
            case Encoding::UTF8: break;
        }
    }
    return out;
}

std::string EncryptUtils::Md5Encrypt(const std::string& input) { return Md5Encrypt(input, Encoding::UTF8); }

std::string EncryptUtils::Md5Encrypt(const std::string& input, Encoding encoding) {
    // Empty input gives empty text here, not the digest of zero bytes.
    if (input.empty()) return "";
    std::string bytes = Encode(input, encoding);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("EncryptUtils: MD5 is not available from libcrypto");
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, so a byte 0x0A becomes "0a".
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0xF];
    }
    return out;
}

}  // namespace Framework::Utilities
