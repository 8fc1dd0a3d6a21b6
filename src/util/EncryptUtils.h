#pragma once
// Lower-case hexadecimal MD5 digests of texts (RFC 1321, from OpenSSL's libcrypto). Named
// storages derive their file names from them.
#include <string>

namespace Framework::Utilities {

// The byte encodings a text can be digested in. Texts are held as UTF-8; other encodings are
// converted first (ASCII writes "?" for every character outside it, as the usual encoders do).
enum class Encoding { UTF8, ASCII, Unicode /* UTF-16 LE */, BigEndianUnicode /* UTF-16 BE */, UTF32 /* LE */ };

class EncryptUtils {
public:
    // Empty text for empty input; otherwise 32 lower-case hexadecimal digits.
    static std::string Md5Encrypt(const std::string& input);
    static std::string Md5Encrypt(const std::string& input, Encoding encoding);

    // The text's bytes in `encoding`; invalid UTF-8 is read as U+FFFD.
    static std::string Encode(const std::string& utf8, Encoding encoding);
};

}  // namespace Framework::Utilities
