/*
 * Turns form fields into one urlencoded body, escaping names and values byte by byte so that their
 * own "&" and "=" cannot split a pair.
 */
#include "engine/web/WWWForm.h"

namespace engine {

std::string WWWForm::Escape(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned bytes keep both hex digits within 0..15: "&" is 0x26 and becomes "%26".
    for (unsigned char c : text) {
        if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string WWWForm::Encoded() const {
    std::string out;
    for (const auto& [name, value] : fields_) {
        if (!out.empty()) out.push_back('&');
        out += Escape(name) + "=" + Escape(value);
    }
    return out;
}

}  // namespace engine
