#include "engine/resources/ContentFiles.h"

#include <fstream>
#include <iterator>

#include "engine/core/ContentError.h"

namespace engine {

std::vector<uint8_t> ReadContentBytes(const std::filesystem::path& file, const std::string& display) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) throw ContentError(display, "the file does not exist");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(display, "the file cannot be opened");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw ContentError(display, "the file cannot be read");
    return bytes;
}

Json ParseContentJson(const std::string& text, const std::string& display) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        // nlohmann counts bytes; people count lines and columns.
        size_t end = std::min(text.size(), e.byte > 0 ? e.byte - 1 : 0);
        size_t line = 1, column = 1;
        for (size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string reason = e.what();
        // Keep nlohmann's reason without its own "[json.exception...] parse error at ...:" prefix.
        if (auto pos = reason.find(": "); pos != std::string::npos) reason = reason.substr(pos + 2);
        throw ContentError(display, "not valid JSON at line " + std::to_string(line) + ", column " +
                                        std::to_string(column) + ": " + reason);
    }
}

Json ReadContentJson(const std::filesystem::path& file, const std::string& display) {
    auto bytes = ReadContentBytes(file, display);
    return ParseContentJson(std::string(bytes.begin(), bytes.end()), display);
}

bool IsInsidePath(std::string_view relative) {
    if (relative.empty() || relative.front() == '/' || relative.front() == '\\') return false;
    if (relative.find('\0') != std::string_view::npos || relative.find(':') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = relative.size();
        std::string_view part = relative.substr(start, end - start);
        if (part.empty() || part == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace engine
