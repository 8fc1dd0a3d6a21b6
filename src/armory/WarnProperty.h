#pragma once
// One compact row of a level's requirement list: the property's icon and name, the value the
// level asks for, and the warning icon of how far the gun falls short. Widgets below the row:
// "Info/PropertyName", "Info/TotalValue", "Image" (the property icon), "Image/WarnImage".
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/lua/Value.h"
#include "engine/resources/AssetRef.h"
#include "engine/resources/Sprite.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace FPS::Scripts::UI::Armory {

class WarnProperty : public engine::Behaviour {
public:
    // Indexed by the table's "warnType".
    std::vector<engine::AssetRef<engine::Sprite>> WarningIconList;
    // One per property type, index type - 1.
    std::vector<engine::AssetRef<engine::Sprite>> PropertyIconList;

    template <class V>
    void Fields(V& v) {
        v("WarningIconList", WarningIconList);
        v("PropertyIconList", PropertyIconList);
    }

    // Shows one requirement: "type" (a WPropertyType, 1..6), "value" (a decimal, shown without
    // a unit) and "warnType" (an index into WarningIconList).
    void Init(const engine::lua::Table& table);

    engine::Text* propertyName() const { return _propertyName.get(); }
    engine::Text* totalValue() const { return _totalValue.get(); }
    engine::Image* icon() const { return _icon.get(); }
    engine::Image* warnIcon() const { return _warnIcon.get(); }

private:
    std::array<std::string, 6> nameArr = {"Damage", "Range", "Stability", "Zoom", "ClipSize", "Reload"};
    engine::Ref<engine::Text> _propertyName;
    engine::Ref<engine::Text> _totalValue;
    engine::Ref<engine::Image> _icon;
    engine::Ref<engine::Image> _warnIcon;
};

}  // namespace FPS::Scripts::UI::Armory
