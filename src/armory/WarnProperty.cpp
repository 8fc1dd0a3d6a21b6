/*
 * Fills a requirement row from a Lua table in one pass. Init shows the row, looks up its widgets,
 * reads and checks the three fields, and only then writes the texts and icons, ending with a
 * layout rebuild. A missing field therefore raises an error before a label changes.
 */
#include "armory/WarnProperty.h"

#include "armory/PropertyRows.h"
#include "armory/ScriptValues.h"
#include "armory/Widgets.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"

namespace FPS::Scripts::UI::Armory {

void WarnProperty::Init(const engine::lua::Table& table) {
    const std::string who = "WarnProperty";
    RequireTable(table, who, "the requirement's table");
    gameObject()->SetActive(true);
    transform()->set_localScale(engine::Vector3::one());
    _propertyName = RequireWidget<engine::Text>(*this, "Info/PropertyName", who, "Text");
    _totalValue = RequireWidget<engine::Text>(*this, "Info/TotalValue", who, "Text");
    _icon = RequireWidget<engine::Image>(*this, "Image", who, "Image");
    _warnIcon = RequireWidget<engine::Image>(*this, "Image/WarnImage", who, "Image");
    int type = ReadInt(table, "type", who);
    double value = ReadDecimal(table, "value", who);
    int warnType = ReadInt(table, "warnType", who);
    // The type is used as an index below, so it is checked first: type 4 selects nameArr[3],
    // "Zoom", and PropertyIconList[3].
    if (type < 1 || type > 6)
        throw engine::lua::Error(who + ": \"type\" holds " + std::to_string(type) + ", which is not a property type 1..6");
    _propertyName->text = nameArr[static_cast<size_t>(type) - 1];
    _totalValue->text = FormatNumber(value);
    _icon->set_sprite(RequireSprite(PropertyIconList, type - 1, who, "PropertyIconList"));
    _icon->SetNativeSize();
    _warnIcon->set_sprite(RequireSprite(WarningIconList, warnType, who, "WarningIconList"));
    _warnIcon->SetNativeSize();
    _warnIcon->gameObject()->SetActive(true);
    // Without this the Info rectangle would keep the layout of the old texts until the next layout
    // pass.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(RequireRect(*this, "Info", who));
}

}  // namespace FPS::Scripts::UI::Armory
