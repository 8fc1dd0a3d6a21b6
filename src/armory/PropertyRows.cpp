/*
 * Turns a property type and its numbers into what a row displays. RowOf finds the type's entry in
 * one constant table, and that entry then steers ValueText, which picks the unit, and CurrentFill,
 * which picks the bar's scale. Nothing here holds changing state, so calls may come in any order.
 */
#include "armory/PropertyRows.h"

#include <cmath>
#include <cstdio>

#include "engine/lua/Error.h"

namespace FPS::Scripts::UI::Armory {

namespace {

// Entry i must describe type i + 1, since RowOf indexes by position and does not look at the type
// field.
const PropertyRow kRows[6] = {
    {WPropertyType::DAMAGE, "Damage", "damage", true},
    {WPropertyType::RANGE, "Range", "range", true},
    {WPropertyType::STABILITY, "Stability", "stability", false},
    {WPropertyType::ZOOM, "Zoom", "zoom", true},
    {WPropertyType::CLIPSIZE, "ClipSize", "clipsize", true},
    {WPropertyType::RELOAD, "Reload", "reload", false},
};

}  // namespace

const PropertyRow* RowOf(WPropertyType type) {
    int index = static_cast<int>(type) - 1;
    return index >= 0 && index < 6 ? &kRows[index] : nullptr;
}

const PropertyRow& RequireRow(WPropertyType type, const std::string& who) {
    if (const PropertyRow* row = RowOf(type)) return *row;
    throw engine::lua::Error(who + ": property type " + std::to_string(static_cast<int>(type)) +
                             " is not one of DAMAGE 1 ... RELOAD 6");
}

std::string FormatNumber(double value) {
    // The values are single-precision floats: seven significant digits show them without the
    // noise of their binary form (0.35f is 0.349999994...).
    float f = static_cast<float>(value);
    // Negative zero compares equal to 0, so this overwrites it with positive zero.
    if (f == 0) f = 0;  // no "-0"
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(f));
    return text;
}

std::string ValueText(const PropertyRow& row, double value) {
    switch (row.type) {
        case WPropertyType::STABILITY: return FormatNumber(static_cast<float>(value) * 100.0f) + "%";
        case WPropertyType::RELOAD: return FormatNumber(value) + "s";
        default: return FormatNumber(value);
    }
}

float Fill(double value, double max) {
    // A NaN maximum passes the first test and is caught by isfinite. The result is not clamped: 15
    // against 12 gives 1.25.
    if (!(max != 0) || !std::isfinite(max)) return 0.0f;
    double fill = value / max;
    return std::isfinite(fill) ? static_cast<float>(fill) : 0.0f;
}

float CurrentFill(const PropertyRow& row, double value, double max) {
    return row.type == WPropertyType::RELOAD ? Fill(value, kReloadBarSeconds) : Fill(value, max);
}

}  // namespace FPS::Scripts::UI::Armory
