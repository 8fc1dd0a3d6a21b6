/*
 * Turns a content file into bytes or parsed JSON, and checks relative paths before they are joined
 * to a folder. Read statuses and JSON syntax errors both become ContentError under the caller's
 * display name, so callers handle one exception type. The path check is purely textual and never
 * touches the disk.
 */
#include "engine/resources/ContentFiles.h"

#include <fstream>
#include <iterator>

#include "engine/core/ContentError.h"
#include "engine/core/FileContents.h"
#include "engine/core/JsonText.h"

namespace engine {

std::vector<uint8_t> ReadContentBytes(const std::filesystem::path& file, const std::string& display) {
    FileContents read = ReadFileContents(file);
    switch (read.status) {
        case FileReadStatus::Read: break;
        case FileReadStatus::Missing:
        // A path that exists but is not a file, such as a folder, is reported just like a missing
        // one.
        case FileReadStatus::NotAFile: throw ContentError(display, "the file does not exist");
        case FileReadStatus::CannotOpen: throw ContentError(display, "the file cannot be opened");
        case FileReadStatus::CannotRead: throw ContentError(display, "the file cannot be read");
    }
    return std::vector<uint8_t>(read.bytes.begin(), read.bytes.end());
}

Json ParseContentJson(const std::string& text, const std::string& display) {
    try {
        return ParseJsonText<Json>(text);
    } catch (const JsonTextError& e) {
        throw ContentError(display, e.Explain());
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
    // The `<=` gives a trailing separator one last, empty part: "a/" yields "a", then "" at start
    // 2, and is refused. "a//b" fails the same way, while "a/b" passes.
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
