#include "engine/core/JsonText.h"

#include <cstdint>
#include <vector>

namespace engine {

namespace {

std::string Describe(size_t line, size_t column, const std::string& reason) {
    if (line == 0) return reason;
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
}

// Line and column of the byte at `offset` (people count lines and columns, the library bytes).
std::pair<size_t, size_t> Place(std::string_view text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < std::min(offset, text.size()); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// The offset of the bracket that opens level kMaxJsonDepth + 1, or npos. Strings (and comments
// when allowed) are skipped as the parser skips them, so for every text the parser accepts this
// is the document's true nesting.
size_t TooDeepAt(std::string_view text, bool comments) {
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (comments && c == '/' && i + 1 < text.size()) {
            if (text[i + 1] == '/') {
                i = text.find('\n', i);
                if (i == std::string_view::npos) return std::string_view::npos;
            } else if (text[i + 1] == '*') {
                i = text.find("*/", i + 2);
                if (i == std::string_view::npos) return std::string_view::npos;
                ++i;
            }
        }
    }
    return std::string_view::npos;
}

}  // namespace

JsonTextError::JsonTextError(size_t line, size_t column, const std::string& reason)
    : std::runtime_error(Describe(line, column, reason)), line_(line), column_(column), reason_(reason) {}

template <class J>
J ParseJsonText(std::string_view text, bool comments) {
    if (size_t at = TooDeepAt(text, comments); at != std::string_view::npos) {
        auto [line, column] = Place(text, at);
        throw JsonTextError(line, column, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    try {
        return J::parse(text, nullptr, true, comments);
    } catch (const typename J::parse_error& e) {
        auto [line, column] = Place(text, e.byte > 0 ? e.byte - 1 : 0);
        std::string reason = e.what();
        // The library's reason without its own "[json.exception...] parse error at ...:" prefix.
        if (auto pos = reason.find(": "); pos != std::string::npos) reason = reason.substr(pos + 2);
        throw JsonTextError(line, column, reason);
    } catch (const typename J::exception& e) {
        // A number that does not fit a double ("number overflow parsing '1e400'").
        std::string reason = e.what();
        if (auto pos = reason.find("] "); pos != std::string::npos) reason = reason.substr(pos + 2);
        throw JsonTextError(0, 0, reason);
    }
}

bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        unsigned char c = *p++;
        if (c < 0x80) continue;
        int more;
        uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            cp = c & 0x07;
        } else {
            return false;  // a continuation byte first, an overlong lead (C0, C1) or F5..FF
        }
        if (end - p < more) return false;
        for (int i = 0; i < more; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        p += more;
        if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
    }
    return true;
}

template <class J>
bool HoldsOnlyUtf8(const J& tree) {
    // Without recursion: a tree built in code has no depth limit.
    std::vector<const J*> todo{&tree};
    while (!todo.empty()) {
        const J* j = todo.back();
        todo.pop_back();
        if (j->is_string()) {
            if (!IsValidUtf8(j->template get_ref<const std::string&>())) return false;
        } else if (j->is_object()) {
            for (auto it = j->begin(); it != j->end(); ++it) {
                if (!IsValidUtf8(it.key())) return false;
                todo.push_back(&it.value());
            }
        } else if (j->is_array()) {
            for (const auto& e : *j) todo.push_back(&e);
        }
    }
    return true;
}

template bool HoldsOnlyUtf8<nlohmann::json>(const nlohmann::json&);
template bool HoldsOnlyUtf8<nlohmann::ordered_json>(const nlohmann::ordered_json&);
template nlohmann::json ParseJsonText<nlohmann::json>(std::string_view, bool);
template nlohmann::ordered_json ParseJsonText<nlohmann::ordered_json>(std::string_view, bool);

}  // namespace engine
