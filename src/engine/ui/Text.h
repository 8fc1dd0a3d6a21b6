#pragma once
// A text label: the words, their colour, size, style and placement in the rectangle. Nothing is
// drawn; as a layout element it asks for the room its words take (TextMetrics.h): its widest
// line, and the height of its lines wrapped to its rectangle's width.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/UiTypes.h"

namespace engine {

enum class HorizontalWrapMode : int32_t { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode : int32_t { Truncate = 0, Overflow = 1 };

class Text : public Graphic, public ILayoutElement {
public:
    Text() { color = Color(0.196f, 0.196f, 0.196f, 1.0f); }

    std::string text;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    // Line height multiplier from the second line on.
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Whether <b>, <color=...> and the other tags are markup rather than text.
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

    TextSettings settings() const { return {fontSize, fontStyle, lineSpacing, supportRichText}; }
    // The lines as laid out in the current rectangle (wrapped unless the overflow is set), with
    // the markup removed.
    std::vector<std::string> lines() const;

    float minWidth() const override { return 0; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return 0; }
    // Wrapped to the rectangle's width (no wrapping with horizontal overflow).
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1; }
    int layoutPriority() const override { return 0; }

    template <class V>
    void Fields(V& v) {
        Graphic::Fields(v);
        v("text", text);
        v("fontSize", fontSize);
        v("fontStyle", fontStyle);
        v("lineSpacing", lineSpacing);
        v("alignment", alignment);
        v("supportRichText", supportRichText);
        v("horizontalOverflow", horizontalOverflow);
        v("verticalOverflow", verticalOverflow);
    }

private:
    float WrapWidth() const;
};

}  // namespace engine
