/*
 * Turns a gun's table of numbers into one row of the armory screen and judges the shown value
 * against the selected level. The row's type picks a PropertyRow, whose stem forms the table keys
 * and whose integral flag decides how current, maximum and required values are read. Init has to
 * run first, because it finds the widgets the display methods insist on. After that _currentInit
 * holds the value the player has and _currentTemp the value under preview. UpdateProperty moves
 * only the second, ResetIncrease brings it back, and GetWarnState compares it with the level's
 * needs.
 */
#include "armory/WeaponProperty.h"

#include "armory/ScriptValues.h"
#include "armory/Widgets.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "launch/GlobalVariable.h"

namespace FPS::Scripts::UI::Armory {

std::string WeaponProperty::Who() const {
    // A type without a name is reported by its number, so an error about a badly set Type can
    // still be worded.
    auto name = NameOf(Type);
    return "WeaponProperty " + (name ? *name : std::to_string(static_cast<int>(Type)));
}

const PropertyRow& WeaponProperty::Row() const { return RequireRow(Type, Who()); }

float WeaponProperty::ReadValue(const engine::lua::Table& table, const std::string& key) const {
    return Row().integral ? static_cast<float>(ReadInt(table, key, Who()))
                          : static_cast<float>(ReadDecimal(table, key, Who()));
}

// Covers the widgets that are used after Init. _layout is tested separately where it is rebuilt,
// and _propertyName is written only in Init, right after its lookup.
void WeaponProperty::RequireInitialised() const {
    if (!_totalValue || !_currentProgress || !_increaseProgress || !_increaseValue || !_warnIcon)
        throw engine::lua::Error(Who() + ": its widgets are not set up (Init first) or are gone");
}

void WeaponProperty::FindWidgets() {
    std::string who = Who();
    _warnIcon = RequireWidget<engine::Image>(*this, "Image/WarnImage", who, "Image");
    _currentProgress = RequireWidget<engine::Image>(*this, "Progress/Current", who, "Image");
    _increaseProgress = RequireWidget<engine::Image>(*this, "Progress/Increase", who, "Image");
    _layout = RequireRect(*this, "Progress/GameObject", who);
    _propertyName = RequireWidget<engine::Text>(*this, "Progress/GameObject/PropertyName", who, "Text");
    _increaseValue = RequireWidget<engine::Text>(*this, "Progress/GameObject/IncreaseValue", who, "Text");
    _totalValue = RequireWidget<engine::Text>(*this, "Progress/TotalValue", who, "Text");
}

void WeaponProperty::ShowCurrentValue() {
    RequireInitialised();
    const PropertyRow& row = Row();
    _totalValue->text = ValueText(row, _currentInit);
    _currentProgress->set_fillAmount(CurrentFill(row, _currentInit, _currentMax));
    // The rebuild comes after the texts are set, so it measures the new content within the same
    // frame.
    if (_layout) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(_layout.get());
}

void WeaponProperty::Init(const engine::lua::Table& table) {
    std::string who = Who();
    RequireTable(table, who, "the gun's property table");
    const PropertyRow& row = Row();
    _table = table;
    _dId = ReadInt(table, "id", who);
    _currentInit = ReadValue(table, std::string(row.stem) + "Init");
    _currentMax = ReadValue(table, std::string(row.stem) + "Max");
    _currentTemp = _currentInit;
    FindWidgets();
    // The names start at index 0 and Type is shifted down by one: value 1 gives "Damage". Row()
    // above has already thrown for a type without a row.
    _propertyName->text = _pNameArr[static_cast<size_t>(Type) - 1];
    ShowCurrentValue();
    _warnIcon->gameObject()->SetActive(false);
}

void WeaponProperty::UpdateProperty(const engine::lua::Table& table) {
    RequireTable(table, Who(), "the upgrade's table");
    RequireInitialised();
    const PropertyRow& row = Row();
    // Read as a decimal whatever the row's integral flag says, unlike the Init and Max values.
    float bonus = static_cast<float>(ReadDecimal(table, std::string(row.stem) + "Bonus", Who()));
    _increaseValue->gameObject()->SetActive(true);
    float previewed = _currentInit + bonus;
    switch (row.type) {
        case WPropertyType::RELOAD:
            // A shorter reload is the gain: the warnings judge the time the row shows.
            _currentTemp = _currentInit - bonus;
            _increaseValue->text = "-" + FormatNumber(bonus) + "s";
            _totalValue->text = FormatNumber(_currentInit - bonus) + "s";
            _increaseProgress->set_fillAmount(0);
            break;
        case WPropertyType::STABILITY:
            _currentTemp = previewed;
            _increaseProgress->set_fillAmount(Fill(previewed, _currentMax));
            // Stability is held as a fraction and shown as a percentage: a bonus of 0.25 is
            // formatted as 25.
            _increaseValue->text = "+" + FormatNumber(bonus * 100.0f) + "%";
            _totalValue->text = FormatNumber(previewed * 100.0f) + "%";
            break;
        default:
            _currentTemp = previewed;
            _increaseProgress->set_fillAmount(Fill(previewed, _currentMax));
            _increaseValue->text = "+" + FormatNumber(bonus);
            _totalValue->text = FormatNumber(previewed);
            break;
    }
    // Runs after the switch so that it overrides the label and bar set there. The total and
    // _currentTemp keep the previewed figure, so a negative bonus still counts for the warnings.
    if (bonus <= 0) {
        _increaseValue->gameObject()->SetActive(false);
        _increaseProgress->set_fillAmount(0);
    }
}

void WeaponProperty::ResetIncrease() {
    RequireInitialised();
    _increaseValue->gameObject()->SetActive(false);
    _increaseProgress->set_fillAmount(0);
    // The warnings judge what the player has, not the upgrade that was not bought.
    _currentTemp = _currentInit;
    ShowCurrentValue();
}

void WeaponProperty::RefreshPropertyInitValue(const engine::lua::Table& table) {
    RequireTable(table, Who(), "the refreshed gun's property table");
    RequireInitialised();
    // Both values move together, so the next warning check judges the new figure and not an old
    // preview.
    _currentInit = _currentTemp = ReadValue(table, std::string(Row().stem) + "Init");
    ShowCurrentValue();
}

int WeaponProperty::GetWarnState() const {
    const engine::lua::Table& level = GlobalVariable::SelectedLevelTb;
    if (!level.isTable()) return 0;
    const PropertyRow& row = Row();
    float need = ReadValue(level, std::string(row.stem) + "Need");
    float minNeed = ReadValue(level, std::string(row.stem) + "MinNeed");
    float v = _currentTemp;
    // The stricter limit is tested first. With need 2 and minNeed 3, a reload of 2.5 gives 1 and
    // 3.5 gives 2; a value equal to a limit does not exceed it.
    if (row.type == WPropertyType::RELOAD) return v > minNeed ? 2 : v > need ? 1 : 0;
    // With need 50 and minNeed 30, a value of 40 gives 1, 20 gives 2, and exactly 50 gives 0.
    return v < minNeed ? 2 : v < need ? 1 : 0;
}

void WeaponProperty::RefreshWarnState(bool refreshWarnState) {
    if (!refreshWarnState) return;
    RequireInitialised();
    _warnIcon->gameObject()->SetActive(false);
    int level = GetWarnState();
    if (level == 0) return;
    _warnIcon->gameObject()->SetActive(true);
    // Warning levels start at 1 and the sprites at 0, so level 2 takes sprite 1.
    _warnIcon->set_sprite(RequireSprite(WarningIconList, level - 1, Who(), "WarningIconList"));
}

}  // namespace FPS::Scripts::UI::Armory
