/*
 * Estimates how much room a text takes from a fixed table of character widths, without any font.
 * Shape turns the text into glyphs with widths, consuming the markup on the way, and BreakLines
 * arranges those glyphs in lines. The public functions both measure and list text through these
 * two steps, so sizes and visible lines agree. Glyphs point into the text and lines point into the
 * glyph list, so each must outlive what is built on it.
 */
#include "engine/ui/TextMetrics.h"

#include <algorithm>
#include <cstdint>

namespace engine {

namespace {

constexpr float kLineHeightEm = 1.15f;
constexpr float kBoldWidth = 1.08f;

// `bytes` is a view of the source text, not a copy. For an inline picture it covers the whole tag.
struct Glyph {
    uint32_t cp;
    float advance;
    std::string_view bytes;
};

// Decides two things: these characters are one em wide, and a line may break before or after each
// of them.
bool IsCjk(uint32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Advance of a character in ems.
float EmWidth(uint32_t c) {
    if (IsCjk(c)) return 1.0f;
    if (c == ' ') return 0.28f;
    if (c == '\t') return 1.12f;
    // Tab has been handled above; the other control characters, line breaks included, take no
    // width.
    if (c < 0x20) return 0.0f;
    if (c >= 0x80) return 0.6f;
    switch (c) {
        case 'i': case 'j': case 'l': case '.': case ',': case ':': case ';': case '\'': case '!': case '|':
            return 0.24f;
        case 'f': case 't': case 'I': case '(': case ')': case '[': case ']': case '/': case '\\':
            return 0.3f;
        case 'r': case '-': case '"': case '`':
            return 0.34f;
        case 'm': case 'M':
            return 0.83f;
        case 'w': return 0.72f;
        case 'W': return 0.94f;
        case '@': return 1.0f;
        default: break;
    }
    if (c >= 'A' && c <= 'Z') return 0.67f;
    if (c >= '0' && c <= '9') return 0.56f;
    if (c >= 'a' && c <= 'z') return 0.5f;
    return 0.58f;
}

// One code point from s at i (advancing i); a bad sequence is one U+FFFD per byte.
uint32_t Decode(std::string_view s, size_t& i) {
    // The caller guarantees i < s.size(), as the first byte is read unchecked.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    // The leading bits of the first byte tell how many more bytes follow; -1 marks a byte that
    // cannot start a character.
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return b < 0x80 ? b : 0xFFFD;
    }
    // The mask keeps the payload bits of the first byte. For E2 82 AC, E2 leaves 2, then 82 and AC
    // add six bits each, giving 0x20AC.
    uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char cont = byte(i + static_cast<size_t>(k));
        if ((cont >> 6) != 0x2) {
            // Steps over the first byte only, so the bytes after it are tried afresh: in E2 41 42
            // the letters A and B survive.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cont & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

// A rich-text tag starting at s[i] == '<': its end (one past '>'), name and value.
bool ReadTag(std::string_view s, size_t i, size_t& end, std::string_view& name, std::string_view& value,
             bool& closing) {
    size_t gt = s.find('>', i);
    if (gt == std::string_view::npos) return false;
    std::string_view inner = s.substr(i + 1, gt - i - 1);
    closing = !inner.empty() && inner.front() == '/';
    if (closing) inner.remove_prefix(1);
    // Splits at the first '=' or space: "size=20" gives the name "size" and the value "20".
    size_t cut = inner.find_first_of("= ");
    name = inner.substr(0, cut);
    value = cut == std::string_view::npos ? std::string_view() : inner.substr(cut + 1);
    static constexpr std::string_view known[] = {"b", "i", "color", "size", "material", "quad"};
    // Anything else stays visible text. In "a < b > c" the part after '<' starts with a space, so
    // the name is empty and the '<' is kept as a character.
    if (std::find(std::begin(known), std::end(known), name) == std::end(known)) return false;
    end = gt + 1;
    return true;
}

int ParseSize(std::string_view v, int fallback) {
    int n = 0;
    size_t k = 0;
    // The bound on n is checked before each digit, so n cannot pass 999999 and the int cannot
    // overflow. Reading stops at the first other character, so "20px" gives 20, while "0", "-5"
    // and an empty value give the fallback.
    for (; k < v.size() && v[k] >= '0' && v[k] <= '9' && n < 100000; ++k) n = n * 10 + (v[k] - '0');
    return k == 0 || n <= 0 ? fallback : n;
}

std::vector<Glyph> Shape(std::string_view text, const TextSettings& s) {
    std::vector<Glyph> out;
    // A stack of the sizes in force. The bottom entry is the base size and is not popped, so
    // back() stays valid even after surplus closing tags.
    std::vector<int> sizes{std::max(s.fontSize, 0)};
    int bold = (s.fontStyle == FontStyle::Bold || s.fontStyle == FontStyle::BoldAndItalic) ? 1 : 0;
    for (size_t i = 0; i < text.size();) {
        size_t end;
        std::string_view name, value;
        bool closing;
        if (s.richText && text[i] == '<' && ReadTag(text, i, end, name, value, closing)) {
            if (name == "size") {
                // An unreadable size pushes the current one again, so that its closing tag removes
                // this entry and not an outer one.
                if (!closing) sizes.push_back(ParseSize(value, sizes.back()));
                else if (sizes.size() > 1) sizes.pop_back();
            } else if (name == "b") {
                // A depth rather than a flag: after an inner bold tag closes, text inside an outer
                // one is still bold.
                bold = std::max(0, bold + (closing ? -1 : 1));
            } else if (name == "quad" && !closing) {
                // An inline picture: a square of the current size.
                out.push_back({0xFFFC, static_cast<float>(sizes.back()), text.substr(i, end - i)});
            }
            // Known tags leave no glyph apart from the opening quad; the italic, color and
            // material ones have no effect on width.
            i = end;
            continue;
        }
        size_t start = i;
        uint32_t cp = Decode(text, i);
        // A bold 'a' at size 20 advances 0.5 * 20 * 1.08 = 10.8.
        float advance = EmWidth(cp) * static_cast<float>(sizes.back()) * (bold > 0 ? kBoldWidth : 1.0f);
        out.push_back({cp, advance, text.substr(start, i - start)});
    }
    return out;
}

// Holds pointers into the vector given to BreakLines, which must stay alive and unchanged while
// the line is in use.
struct Line {
    std::vector<const Glyph*> glyphs;
    float Width() const {
        size_t n = glyphs.size();
        while (n > 0 && glyphs[n - 1]->cp == ' ') --n;  // trailing spaces take no room
        float w = 0;
        for (size_t k = 0; k < n; ++k) w += glyphs[k]->advance;
        return w;
    }
    std::string Text() const {
        std::string t;
        // An inline picture counts in Width but is left out here, since its bytes are the tag
        // itself.
        for (const Glyph* g : glyphs)
            if (g->cp != 0xFFFC) t += g->bytes;
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
    }
};

// The lines of glyphs; wrapping greedily within `wrap` when it is > 0.
std::vector<Line> BreakLines(const std::vector<Glyph>& glyphs, float wrap) {
    std::vector<Line> lines;
    // No glyphs means no lines, which gives an empty text the height 0.
    if (glyphs.empty()) return lines;
    Line cur;
    float width = 0;      // of cur, spaces included
    bool wrapped = false;  // cur began where a wrap broke the text
    auto flush = [&](bool byWrap) {
        lines.push_back(std::move(cur));
        // A moved-from line has unspecified contents, so it is replaced before being filled again.
        cur = Line();
        width = 0;
        wrapped = byWrap;
    };
    auto add = [&](const Glyph* g) {
        cur.glyphs.push_back(g);
        width += g->advance;
    };
    for (size_t i = 0; i < glyphs.size();) {
        const Glyph& g = glyphs[i];
        if (g.cp == '\n') {
            flush(false);
            ++i;
            continue;
        }
        // Spaces are added without a width check and may run past the edge; at the end of a line
        // Width ignores them. With no wrap width each glyph takes this branch, and only '\n'
        // breaks lines.
        if (g.cp == ' ' || wrap <= 0) {
            // Spaces a wrap moved to the start of a line take no room there.
            if (!(g.cp == ' ' && wrapped && cur.glyphs.empty())) add(&g);
            ++i;
            continue;
        }
        // A word: up to the next space or line break; a CJK character is a word of its own.
        size_t end = i + 1;
        if (!IsCjk(g.cp))
            while (end < glyphs.size() && glyphs[end].cp != ' ' && glyphs[end].cp != '\n' && !IsCjk(glyphs[end].cp))
                ++end;
        float wordWidth = 0;
        for (size_t k = i; k < end; ++k) wordWidth += glyphs[k].advance;
        // A word that does not fit moves to the next line whole. With wrap 100 and 70 used, a word
        // of 40 would reach 110, so it starts a new line.
        if (!cur.glyphs.empty() && width + wordWidth > wrap) flush(true);
        // Five glyphs of 30 in a width of 100 split into three and two. A line takes at least one
        // glyph however narrow the width, so no empty lines are produced here.
        for (size_t k = i; k < end; ++k) {
            // A word longer than the line breaks inside.
            if (!cur.glyphs.empty() && width + glyphs[k].advance > wrap) flush(true);
            add(&glyphs[k]);
        }
        i = end;
    }
    // The last line is added even when empty, so a text that ends in a line break counts one line
    // more.
    lines.push_back(std::move(cur));
    return lines;
}

}  // namespace

float TextMetrics::LineHeight(int fontSize) { return static_cast<float>(std::max(fontSize, 0)) * kLineHeightEm; }

float TextMetrics::PreferredWidth(std::string_view text, const TextSettings& settings) {
    auto glyphs = Shape(text, settings);
    float widest = 0;
    // Measured without wrapping, so the result does not depend on the rectangle's current width.
    for (const Line& line : BreakLines(glyphs, 0)) widest = std::max(widest, line.Width());
    return widest;
}

std::vector<std::string> TextMetrics::Lines(std::string_view text, const TextSettings& settings, float wrapWidth) {
    auto glyphs = Shape(text, settings);
    std::vector<std::string> out;
    for (const Line& line : BreakLines(glyphs, wrapWidth)) out.push_back(line.Text());
    return out;
}

float TextMetrics::PreferredHeight(std::string_view text, const TextSettings& settings, float wrapWidth) {
    auto glyphs = Shape(text, settings);
    size_t lines = BreakLines(glyphs, wrapWidth).size();
    if (lines == 0) return 0;
    // A negative or NaN spacing counts as 0, and the height is then that of a single line.
    float spacing = settings.lineSpacing >= 0 ? settings.lineSpacing : 0;
    // Three lines at size 20 with spacing 1.5 give 23 * (1 + 2 * 1.5) = 92. The base font size is
    // used throughout, so size tags widen the text but do not make its lines taller.
    return LineHeight(settings.fontSize) * (1.0f + static_cast<float>(lines - 1) * spacing);
}

}  // namespace engine
