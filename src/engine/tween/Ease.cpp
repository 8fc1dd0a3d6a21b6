/*
 * Converts eases to names and back through one table indexed by the enum's number.
 */
#include "engine/tween/Ease.h"

#include <array>

namespace engine {

namespace {

// Entry i must name the ease numbered i, from Unset at 0 to InOutBounce at 31, so the order has to
// follow the enum.
constexpr std::array<std::string_view, 32> kNames = {
    "Unset",     "Linear",     "InSine",       "OutSine",   "InOutSine", "InQuad",      "OutQuad",
    "InOutQuad", "InCubic",    "OutCubic",     "InOutCubic", "InQuart",  "OutQuart",    "InOutQuart",
    "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",    "OutExpo",   "InOutExpo",   "InCirc",
    "OutCirc",   "InOutCirc",  "InElastic",    "OutElastic", "InOutElastic", "InBack",  "OutBack",
    "InOutBack", "InBounce",   "OutBounce",    "InOutBounce"};

}  // namespace

std::string_view EaseName(Ease ease) {
    // A negative number turns into a huge size_t, so the single bound check catches it too.
    auto i = static_cast<size_t>(ease);
    return i < kNames.size() ? kNames[i] : std::string_view("Unknown");
}

std::optional<Ease> EaseFromName(std::string_view name) {
    // The match is exact, including case.
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

}  // namespace engine
