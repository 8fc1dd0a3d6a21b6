#include "sdk/Utils/CompositeFormat.h"

#include <cctype>

namespace ZavSDK::Scripts::Utils {

std::string FormatText(const std::string& format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
        } else if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += '}';
            ++i;
        } else if (c == '{') {
            // "{n}" or "{n,alignment:format}": the value of argument n (alignment and format
            // are not used by any of the SDK's lines and are ignored).
            size_t close = format.find('}', i);
            size_t j = i + 1;
            size_t index = 0;
            bool digits = false;
            while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) {
                index = index * 10 + static_cast<size_t>(format[j] - '0');
                digits = true;
                ++j;
            }
            bool wellFormed = close != std::string::npos && digits &&
                              (j == close || format[j] == ',' || format[j] == ':');
            if (wellFormed && index < args.size()) {
                out += args[index];
                i = close;
            } else {
                out += c;  // not a placeholder (or one without an argument): kept as written
            }
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace ZavSDK::Scripts::Utils
