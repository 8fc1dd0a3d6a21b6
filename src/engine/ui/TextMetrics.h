#pragma once
// How much room a text takes, for layout and size fitters. Nothing is rasterised, so widths come
// from a fixed table of character advances shaped like a common sans-serif face (narrow "i" and
// ".", wide "m" and "W", full-width CJK ideographs one em), scaled by the font size; a line is
// 1.15 em high. Rich-text tags (<b>, <i>, <color=...>, <size=...>, <material=...>, <quad ...>)
// take no room, and <size=n> measures its span at that size. Wrapping breaks at spaces, between
// CJK characters, and inside a word longer than the line.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class FontStyle : int { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

struct TextSettings {
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    bool richText = true;
};

struct TextMetrics {
    // The height of one line of `fontSize`.
    static float LineHeight(int fontSize);
    // The widest line, lines broken only at '\n'.
    static float PreferredWidth(std::string_view text, const TextSettings& settings);
    // The lines the text breaks into within `wrapWidth` (no wrapping for a width <= 0), with the
    // tags removed; an empty text has none.
    static std::vector<std::string> Lines(std::string_view text, const TextSettings& settings, float wrapWidth);
    // The height of those lines: one line height, then `lineSpacing` line heights per line after.
    static float PreferredHeight(std::string_view text, const TextSettings& settings, float wrapWidth);
};

}  // namespace engine
