#include "engine/ui/Text.h"

#include "engine/core/RectTransform.h"

namespace engine {

float Text::WrapWidth() const {
    if (horizontalOverflow == HorizontalWrapMode::Overflow) return 0;
    RectTransform* rt = rectTransform();
    // A rectangle with no width yet does not wrap (every word would be a line of its own).
    return rt && rt->rect().width > 0 ? rt->rect().width : 0;
}

std::vector<std::string> Text::lines() const { return TextMetrics::Lines(text, settings(), WrapWidth()); }

float Text::preferredWidth() const { return TextMetrics::PreferredWidth(text, settings()); }

float Text::preferredHeight() const { return TextMetrics::PreferredHeight(text, settings(), WrapWidth()); }

}  // namespace engine
