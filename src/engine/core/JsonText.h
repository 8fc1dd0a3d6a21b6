#pragma once
// Parsing JSON text that comes from outside the program (content, downloads, save files, native
// messages, scripts). Besides syntax errors it refuses what would hurt later: numbers beyond the
// range of a double (the library reports those apart from syntax errors) and nesting deeper than
// kMaxJsonDepth (writing, copying and comparing a tree recurse once per level, so a document of
// a few kilobytes of "[" would overflow the stack far from where it was read).
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

inline constexpr int kMaxJsonDepth = 256;

// Why a text is not accepted. `line` and `column` count from 1 (0 when the place is not known).
class JsonTextError : public std::runtime_error {
public:
    JsonTextError(size_t line, size_t column, const std::string& reason);
    size_t line() const { return line_; }
    size_t column() const { return column_; }
    const std::string& reason() const { return reason_; }
    // "not valid JSON at line 3, column 7: <reason>", for messages that name the file first.
    std::string Explain() const { return std::string("not valid JSON") + (line_ ? " at " : ": ") + what(); }

private:
    size_t line_, column_;
    std::string reason_;
};

// The tree of `text`, or JsonTextError. With `comments`, // and /* */ comments are skipped.
template <class J = nlohmann::json>
J ParseJsonText(std::string_view text, bool comments = false);

// The same without throwing: no value when the text is not accepted, with the reason in `error`.
template <class J = nlohmann::json>
std::optional<J> TryParseJsonText(std::string_view text, std::string* error = nullptr, bool comments = false) {
    try {
        return ParseJsonText<J>(text, comments);
    } catch (const JsonTextError& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points above
// U+10FFFF): the only text a JSON document can hold and give back unchanged.
bool IsValidUtf8(std::string_view text);
// True when every string and member name in the tree is valid UTF-8.
template <class J>
bool HoldsOnlyUtf8(const J& tree);

extern template bool HoldsOnlyUtf8<nlohmann::json>(const nlohmann::json&);
extern template bool HoldsOnlyUtf8<nlohmann::ordered_json>(const nlohmann::ordered_json&);
extern template nlohmann::json ParseJsonText<nlohmann::json>(std::string_view, bool);
extern template nlohmann::ordered_json ParseJsonText<nlohmann::ordered_json>(std::string_view, bool);

}  // namespace engine
