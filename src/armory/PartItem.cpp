/*
 * Shows one gun part as a tile: icon, name, border image and a row of stars. Init reads the script
 * table, finds the widgets and draws everything; UpdateCheckMark and UpdateData later change one
 * aspect each. Init and UpdateData share ReadTable and RefreshStars, and the latter needs the star
 * container that Init stored.
 */
#include "armory/PartItem.h"

#include "armory/ScriptValues.h"
#include "armory/Widgets.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace FPS::Scripts::UI::Armory {

namespace {

const char* const kWho = "PartItem";

// The images of `at` and of its active descendants, depth first in display order.
void CollectStars(engine::GameObject* at, std::vector<engine::Image*>& out) {
    for (auto* image : at->GetComponents<engine::Image>()) out.push_back(image);
    // An inactive child is left out with its whole subtree; `at` itself is taken without that
    // test.
    for (auto& child : at->children())
        if (child->activeSelf()) CollectStars(child.get(), out);
}

}  // namespace

void PartItem::ReadTable(const engine::lua::Table& table) {
    RequireTable(table, kWho, "the part's tile table");
    _table = table;
    _dType = ReadInt(table, "type", kWho);
    _dStars = ReadInt(table, "stars", kWho);
    _dPrice = ReadInt(table, "price", kWho);
}

void PartItem::Init(const engine::lua::Table& table, int checkMarkId) {
    ReadTable(table);
    engine::Transform* stars = transform()->Find("Stars");
    if (!stars) throw engine::lua::Error(std::string(kWho) + ": has no child \"Stars\"");
    _stars = stars;
    _icon = RequireWidget<engine::Image>(*this, "Part", kWho, "Image");
    _name = RequireWidget<engine::Text>(*this, "Name", kWho, "Text");
    _checkMark = RequireWidget<engine::Image>(*this, "Background/Checkmark", kWho, "Image");
    // Types count from 1 and the lists from 0: type 3 takes entry 2 of PartIconList and of _names.
    _icon->set_sprite(RequireSprite(PartIconList, _dType - 1, kWho, "PartIconList"));
    _icon->SetNativeSize();
    _name->text = _names[static_cast<size_t>(_dType) - 1];
    UpdateCheckMark(checkMarkId);
    RefreshStars();
}

void PartItem::UpdateCheckMark(int checkMarkId) {
    // Looked up on demand, so the border can be changed before Init has run.
    if (!_checkMark) _checkMark = RequireWidget<engine::Image>(*this, "Background/Checkmark", kWho, "Image");
    _checkMark->set_sprite(RequireSprite(BorderIconList, checkMarkId, kWho, "BorderIconList"));
    _checkMark->SetNativeSize();
}

// Redraws the stars alone: icon and name keep what Init set, even if the table brings another
// type.
void PartItem::UpdateData(const engine::lua::Table& table) {
    ReadTable(table);
    RefreshStars();
}

void PartItem::RefreshStars() {
    if (!_stars) throw engine::lua::Error(std::string(kWho) + ": its stars are not set up (Init first) or are gone");
    std::vector<engine::Image*> images;
    CollectStars(_stars->gameObject(), images);
    for (size_t i = 0; i < images.size(); ++i) {
        // With 3 stars and 5 images, images 0 to 2 get sprite 0 and the last two sprite 1. The
        // signed cast makes a negative count light none, where an unsigned comparison would light
        // them all.
        bool lit = static_cast<long long>(i) < _dStars;
        images[i]->set_sprite(RequireSprite(StarsIconList, lit ? 0 : 1, kWho, "StarsIconList"));
    }
}

}  // namespace FPS::Scripts::UI::Armory
