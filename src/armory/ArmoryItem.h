#pragma once
// A gun card of the armory list: the gun's picture, an ownership badge ("Equipped" or "Owned"),
// its level and name, and a toggle that tells the script when the card is picked. Widgets:
// "TypeBg" (badge), "TypeBg/Type" (badge text), "Weapon" (picture), "GameObject" (the layout of
// level and name), "GameObject/Lv", "GameObject/Name", and a Toggle on the card itself.
#include <string>
#include <vector>

#include "armory/ArmoryEnums.h"
#include "engine/core/Component.h"
#include "engine/lua/Value.h"
#include "engine/resources/AssetRef.h"
#include "engine/resources/Sprite.h"

namespace engine {
class Image;
class Text;
class Toggle;
class RectTransform;
}  // namespace engine

namespace FPS::Scripts::UI::Armory {

class ArmoryItem : public engine::Behaviour {
public:
    // Badge backgrounds: index 0 equipped, index 1 owned.
    std::vector<engine::AssetRef<engine::Sprite>> TypeBgList;

    template <class V>
    void Fields(V& v) {
        v("TypeBgList", TypeBgList);
    }

    // Fills the card from its table: "id", "name" (text), "lv", "type", "price", "state" (a
    // WeaponState), then activates it.
    void Init(const engine::lua::Table& table);
    // Each call subscribes once more to the toggle; every change calls the newest callback with
    // no arguments.
    void AddToggleCheckChangeCall(const engine::lua::Function& callback);

    int dId() const { return _dId; }
    const std::string& dName() const { return _dName; }
    int dLv() const { return _dLv; }
    int dType() const { return _dType; }
    int dPrice() const { return _dPrice; }
    GameEnum::WeaponState dState() const { return _dState; }
    const engine::lua::Table& table() const { return _table; }

private:
    engine::Ref<engine::Image> _typeBg;
    engine::Ref<engine::Image> _weapon;
    engine::Ref<engine::Text> _type;
    engine::Ref<engine::Text> _lv;
    engine::Ref<engine::Text> _name;
    engine::Ref<engine::Toggle> _toggle;
    engine::Ref<engine::RectTransform> _bottomRect;
    engine::lua::Table _table;
    engine::lua::Function _toggleCallback;
    int _dId = 0;
    std::string _dName;
    int _dLv = 0;
    int _dType = 0;
    int _dPrice = 0;
    GameEnum::WeaponState _dState = GameEnum::WeaponState::NotOwned;
};

}  // namespace FPS::Scripts::UI::Armory
