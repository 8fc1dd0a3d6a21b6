#pragma once
// A part tile of the armory: the part's icon and name, a star rating, and a selection mark.
// Widgets: "Part" (icon), "Name", "Background/Checkmark", and "Stars", whose image and whose
// active descendants' images are the stars in display order.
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
class Transform;
}  // namespace engine

namespace FPS::Scripts::UI::Armory {

class PartItem : public engine::Behaviour {
public:
    // Index part type - 1 (WeaponPart order: Ammo, Body, Muzzle, Grip, Scope, Magazine).
    std::vector<engine::AssetRef<engine::Sprite>> PartIconList;
    // Index 0 a lit star, index 1 an unlit one.
    std::vector<engine::AssetRef<engine::Sprite>> StarsIconList;
    // Selection marks, by the check-mark id the script gives.
    std::vector<engine::AssetRef<engine::Sprite>> BorderIconList;

    template <class V>
    void Fields(V& v) {
        v("PartIconList", PartIconList);
        v("StarsIconList", StarsIconList);
        v("BorderIconList", BorderIconList);
    }

    // Fills the tile from its table ("type", a WeaponPart 1..6; "stars"; "price") with the
    // selection mark `checkMarkId`.
    void Init(const engine::lua::Table& table, int checkMarkId);
    void UpdateCheckMark(int checkMarkId);
    // Takes a new table and relights the stars; icon, name and mark stay.
    void UpdateData(const engine::lua::Table& table);

    int dType() const { return _dType; }
    int dStars() const { return _dStars; }
    int dPrice() const { return _dPrice; }
    const engine::lua::Table& table() const { return _table; }

private:
    void ReadTable(const engine::lua::Table& table);
    void RefreshStars();

    std::array<std::string, 6> _names = {"Ammo", "Body", "Muzzle", "Grip", "Scope", "Magazine"};
    engine::Ref<engine::Transform> _stars;
    engine::Ref<engine::Image> _icon;
    engine::Ref<engine::Text> _name;
    engine::Ref<engine::Image> _checkMark;
    engine::lua::Table _table;
    int _dType = 0;
    int _dStars = 0;
    int _dPrice = 0;
};

}  // namespace FPS::Scripts::UI::Armory
