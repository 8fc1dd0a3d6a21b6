/*
 * Fills a gun card from a script table and forwards its toggle's changes to a script function.
 * Init copies the table's values into fields, looks up the widgets by path, then sets badge, level
 * and name and shows the card. AddToggleCheckChangeCall finds the toggle itself, so it does not
 * depend on Init having run.
 */
#include "armory/ArmoryItem.h"

#include "armory/ScriptValues.h"
#include "armory/Widgets.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace FPS::Scripts::UI::Armory {

using GameEnum::WeaponState;

namespace {
const char* const kWho = "ArmoryItem";
constexpr engine::Color kCyan{0, 1, 1, 1};
}  // namespace

void ArmoryItem::Init(const engine::lua::Table& table) {
    RequireTable(table, kWho, "the gun's card table");
    _table = table;
    _dId = ReadInt(table, "id", kWho);
    _dName = ReadText(table, "name", kWho);
    _dLv = ReadInt(table, "lv", kWho);
    _dType = ReadInt(table, "type", kWho);
    _dPrice = ReadInt(table, "price", kWho);
    // The number is cast unchecked; one that is neither Owned nor Equipped leaves the badge
    // hidden.
    _dState = static_cast<WeaponState>(ReadInt(table, "state", kWho));

    _typeBg = RequireWidget<engine::Image>(*this, "TypeBg", kWho, "Image");
    _weapon = RequireWidget<engine::Image>(*this, "Weapon", kWho, "Image");
    _type = RequireWidget<engine::Text>(*this, "TypeBg/Type", kWho, "Text");
    _lv = RequireWidget<engine::Text>(*this, "GameObject/Lv", kWho, "Text");
    _name = RequireWidget<engine::Text>(*this, "GameObject/Name", kWho, "Text");
    _toggle = RequireWidget<engine::Toggle>(*this, "", kWho, "Toggle");
    _bottomRect = RequireRect(*this, "GameObject", kWho);

    // Hidden first, so a card filled again for a gun that is not owned doesn't keep the old badge.
    _typeBg->gameObject()->SetActive(false);
    if (_dState == WeaponState::Equipped || _dState == WeaponState::Owned) {
        bool equipped = _dState == WeaponState::Equipped;
        _typeBg->set_sprite(RequireSprite(TypeBgList, equipped ? 0 : 1, kWho, "TypeBgList"));
        _type->text = equipped ? "Equipped" : "Owned";
        _type->color = equipped ? kCyan : engine::Color::white();
        _typeBg->gameObject()->SetActive(true);
    }
    _lv->text = "Lv." + std::to_string(_dLv);
    _name->text = _dName;
    // Runs after both texts are set, so the layout is computed from the new strings.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(_bottomRect.get());
    gameObject()->SetActive(true);
}

void ArmoryItem::AddToggleCheckChangeCall(const engine::lua::Function& callback) {
    // Refused here rather than failing inside every later change notification.
    if (!callback.isFunction()) throw engine::lua::Error(std::string(kWho) + ": AddToggleCheckChangeCall needs a function");
    auto* toggle = RequireWidget<engine::Toggle>(*this, "", kWho, "Toggle");
    _toggle = toggle;
    _toggleCallback = callback;
    engine::Ref<ArmoryItem> self(this);
    // The listener reads _toggleCallback when it fires, not when it is added: after calls with f
    // and then g, one change runs g twice. Testing self first makes a change that finds the card
    // gone do nothing.
    toggle->onValueChanged.AddListener([self](bool) {
        if (self && self->_toggleCallback) self->_toggleCallback.Call<void>();
    });
}

}  // namespace FPS::Scripts::UI::Armory
