/*
 * Converts gun parts and attributes between two numberings, and gives their names as text, through
 * two constant tables. Each function scans a table row by row and returns another column of the
 * first match, or nullopt when no row matches. The values in each enum column are distinct, so
 * converting there and back gives the starting value.
 */
#include "armory/ArmoryEnums.h"

namespace FPS::Scripts::UI::Armory {

using Configs::GunAttributeType;
using Configs::GunComponentType;
using GameEnum::WeaponPart;

// A plain cast would pick the wrong part: MUZZLE is 1 but Muzzle is 3, while 1 is Ammo. GRIP pairs
// with Grid, though the words differ.
const PartNames kPartNames[6] = {
    {GunComponentType::AMMO, WeaponPart::Ammo, "AMMO", "Ammo"},
    {GunComponentType::BODY, WeaponPart::Body, "BODY", "Body"},
    {GunComponentType::MUZZLE, WeaponPart::Muzzle, "MUZZLE", "Muzzle"},
    {GunComponentType::GRIP, WeaponPart::Grid, "GRIP", "Grid"},
    {GunComponentType::SIGHT, WeaponPart::Scope, "SIGHT", "Scope"},
    {GunComponentType::MAGAZINE, WeaponPart::Magazine, "MAGAZINE", "Magazine"},
};

// Here too some names part ways: DISTANCE is RANGE, and CARTRIDGE_LIMIT is CLIPSIZE.
const PropertyNames kPropertyNames[6] = {
    {GunAttributeType::DAMAGE, WPropertyType::DAMAGE, "DAMAGE", "DAMAGE"},
    {GunAttributeType::DISTANCE, WPropertyType::RANGE, "DISTANCE", "RANGE"},
    {GunAttributeType::STABILITY, WPropertyType::STABILITY, "STABILITY", "STABILITY"},
    {GunAttributeType::ZOOM, WPropertyType::ZOOM, "ZOOM", "ZOOM"},
    {GunAttributeType::CARTRIDGE_LIMIT, WPropertyType::CLIPSIZE, "CARTRIDGE_LIMIT", "CLIPSIZE"},
    {GunAttributeType::RELOAD_TIME, WPropertyType::RELOAD, "RELOAD_TIME", "RELOAD"},
};

std::optional<WeaponPart> ToWeaponPart(GunComponentType component) {
    for (auto& n : kPartNames)
        if (n.component == component) return n.part;
    return std::nullopt;
}

std::optional<GunComponentType> ToGunComponentType(WeaponPart part) {
    for (auto& n : kPartNames)
        if (n.part == part) return n.component;
    return std::nullopt;
}

std::optional<WPropertyType> ToPropertyType(GunAttributeType attribute) {
    for (auto& n : kPropertyNames)
        if (n.attribute == attribute) return n.property;
    return std::nullopt;
}

std::optional<GunAttributeType> ToAttributeType(WPropertyType property) {
    for (auto& n : kPropertyNames)
        if (n.property == property) return n.attribute;
    return std::nullopt;
}

// Gives the WeaponPart spelling, so the grip comes out as "Grid", not "GRIP".
std::optional<std::string> NameOf(WeaponPart part) {
    for (auto& n : kPartNames)
        if (n.part == part) return std::string(n.partName);
    return std::nullopt;
}

std::optional<std::string> NameOf(WPropertyType property) {
    for (auto& n : kPropertyNames)
        if (n.property == property) return std::string(n.propertyName);
    return std::nullopt;
}

}  // namespace FPS::Scripts::UI::Armory
