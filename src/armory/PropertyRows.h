#pragma once
// What a property row shows for each WPropertyType: its name, the stem of the table keys it
// reads ("damage" -> "damageInit", "damageMax", "damageBonus", "damageNeed", "damageMinNeed"),
// whether its values are integers, and how its value reads and fills the bar.
#include <optional>
#include <string>

#include "armory/ArmoryEnums.h"

namespace FPS::Scripts::UI::Armory {

struct PropertyRow {
    WPropertyType type;
    const char* name;  // "Damage"
    const char* stem;  // "damage"
    bool integral;     // read with an integer parse (stability and reload are decimals)
};

// Reload bars are scaled to a fixed 12 seconds, not to the row's maximum.
inline constexpr float kReloadBarSeconds = 12.0f;

// The row of a type, or nothing for a value outside 1..6.
const PropertyRow* RowOf(WPropertyType type);
// The row of a type; an error naming `who` and the value for one outside 1..6.
const PropertyRow& RequireRow(WPropertyType type, const std::string& who);

// A number in the general format with at most seven significant digits (12 -> "12",
// 0.35 -> "0.35", 2.0 -> "2"), as every label of the rows writes it.
std::string FormatNumber(double value);

// The value label of a current value: "{0}", stability as "{0}%" of value x 100, reload "{0}s".
std::string ValueText(const PropertyRow& row, double value);
// The fill of the current value's bar: value / max (reload: value / 12 seconds). A maximum of 0
// (or one that is not a number) gives an empty bar rather than an undefined fill.
float CurrentFill(const PropertyRow& row, double value, double max);
// value / max, 0 when the maximum gives no scale.
float Fill(double value, double max);

}  // namespace FPS::Scripts::UI::Armory
