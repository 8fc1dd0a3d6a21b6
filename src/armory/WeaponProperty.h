#pragma once
// One property row of the armory (damage, range, stability, zoom, clip size or reload time):
// the name, the current value as a number and a filled bar, the gain a pending upgrade would
// bring (a second bar and a "+" label), and a warning icon when the value falls short of what the
// selected level asks for (GlobalVariable.SelectedLevelTb). The scripts hand it Lua tables of
// numbers; it never reads configuration or player data itself.
//
// Widgets below the row: "Image/WarnImage", "Progress/Current", "Progress/Increase",
// "Progress/GameObject" (a layout group of name and gain), "Progress/GameObject/PropertyName",
// "Progress/GameObject/IncreaseValue", "Progress/TotalValue".
#include <array>
#include <string>
#include <vector>

#include "armory/ArmoryEnums.h"
#include "armory/PropertyRows.h"
#include "engine/core/Component.h"
#include "engine/lua/Value.h"
#include "engine/resources/AssetRef.h"
#include "engine/resources/Sprite.h"

namespace engine {
class Image;
class Text;
class RectTransform;
}  // namespace engine

namespace FPS::Scripts::UI::Armory {

class WeaponProperty : public engine::Behaviour {
public:
    WPropertyType Type = WPropertyType::DAMAGE;
    // Index 0: below the recommended value; index 1: below the minimum.
    std::vector<engine::AssetRef<engine::Sprite>> WarningIconList;

    template <class V>
    void Fields(V& v) {
        v("Type", Type);
        v("WarningIconList", WarningIconList);
    }

    // Sets the row up from the gun's table ("id", stem + "Init", stem + "Max") and hides the
    // warning icon.
    void Init(const engine::lua::Table& table);
    // Previews an upgrade from its table (stem + "Bonus"): the gain label, the preview bar and
    // the previewed value. A gain of 0 or less shows no gain.
    void UpdateProperty(const engine::lua::Table& table);
    // Drops the preview and shows the current value again.
    void ResetIncrease();
    // Takes the new current value (stem + "Init") after an upgrade; the maximum stays.
    void RefreshPropertyInitValue(const engine::lua::Table& table);
    // With the flag set: hides the warning icon, then shows it with the sprite of the warning
    // level, if any.
    void RefreshWarnState(bool refreshWarnState);
    // 0 no warning, 1 below the recommended value, 2 below the minimum (for reload: above).
    // Without a selected level there is no warning.
    int GetWarnState() const;

    // What the row holds, for the scripts and tests.
    int dId() const { return _dId; }
    float currentInit() const { return _currentInit; }
    float currentMax() const { return _currentMax; }
    float currentTemp() const { return _currentTemp; }
    const engine::lua::Table& table() const { return _table; }

private:
    // "WeaponProperty DAMAGE", for errors.
    std::string Who() const;
    const PropertyRow& Row() const;
    // The row's value under `key`: an integer or a decimal, as the type reads.
    float ReadValue(const engine::lua::Table& table, const std::string& key) const;
    void FindWidgets();
    // The value label and the current bar, then the layout of name and gain at once.
    void ShowCurrentValue();
    void RequireInitialised() const;

    std::array<std::string, 6> _pNameArr = {"Damage", "Range", "Stability", "Zoom", "ClipSize", "Reload"};
    engine::Ref<engine::Image> _warnIcon;
    engine::Ref<engine::Image> _currentProgress;
    engine::Ref<engine::Image> _increaseProgress;
    engine::Ref<engine::RectTransform> _layout;
    engine::Ref<engine::Text> _propertyName;
    engine::Ref<engine::Text> _increaseValue;
    engine::Ref<engine::Text> _totalValue;
    engine::lua::Table _table;
    int _dId = 0;
    float _currentInit = 0;
    float _currentMax = 0;
    float _currentTemp = 0;
};

}  // namespace FPS::Scripts::UI::Armory
