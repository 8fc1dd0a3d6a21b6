#pragma once
// The armory's enumerations and how they meet the configuration's own.
//
// The player data and the gun attributes count parts as GunComponentType (MUZZLE 1, AMMO 2,
// BODY 3, GRIP 4, SIGHT 5, MAGAZINE 6) and attributes as GunAttributeType (DAMAGE 0 ...); the
// part tiles and the gun showcase count parts as WeaponPart (Ammo 1, Body 2, Muzzle 3, Grid 4,
// Scope 5, Magazine 6) and the property rows count attributes as WPropertyType (DAMAGE 1 ...).
// The numbers differ, so they are only ever converted here, member by member (docs/armory.md).
#include <optional>
#include <string>

#include "config/GunEnums.h"

namespace FPS::Scripts::GameEnum {

// Part index 0 stands for the whole gun (no part selected); Grid is the grip.
enum class WeaponPart { Ammo = 1, Body = 2, Muzzle = 3, Grid = 4, Scope = 5, Magazine = 6 };
enum class WeaponState { NotOwned = 0, Owned = 1, Equipped = 2 };

inline constexpr WeaponPart kWeaponParts[] = {WeaponPart::Ammo, WeaponPart::Body,  WeaponPart::Muzzle,
                                              WeaponPart::Grid, WeaponPart::Scope, WeaponPart::Magazine};

}  // namespace FPS::Scripts::GameEnum

namespace FPS::Scripts::UI::Armory {

enum class WPropertyType { DAMAGE = 1, RANGE = 2, STABILITY = 3, ZOOM = 4, CLIPSIZE = 5, RELOAD = 6 };

inline constexpr WPropertyType kPropertyTypes[] = {WPropertyType::DAMAGE, WPropertyType::RANGE,
                                                   WPropertyType::STABILITY, WPropertyType::ZOOM,
                                                   WPropertyType::CLIPSIZE, WPropertyType::RELOAD};

// One part under both of its names.
struct PartNames {
    Configs::GunComponentType component;
    GameEnum::WeaponPart part;
    const char* componentName;  // "GRIP"
    const char* partName;       // "Grid"
};
// One attribute under both of its names.
struct PropertyNames {
    Configs::GunAttributeType attribute;
    WPropertyType property;
    const char* attributeName;  // "CARTRIDGE_LIMIT"
    const char* propertyName;   // "CLIPSIZE"
};

// The whole mapping, in WeaponPart order and in WPropertyType order.
extern const PartNames kPartNames[6];
extern const PropertyNames kPropertyNames[6];

// Each gives nothing for a value outside its enumeration.
std::optional<GameEnum::WeaponPart> ToWeaponPart(Configs::GunComponentType component);
std::optional<Configs::GunComponentType> ToGunComponentType(GameEnum::WeaponPart part);
std::optional<WPropertyType> ToPropertyType(Configs::GunAttributeType attribute);
std::optional<Configs::GunAttributeType> ToAttributeType(WPropertyType property);

// "Ammo" ... "Magazine", "DAMAGE" ... "RELOAD", or nothing.
std::optional<std::string> NameOf(GameEnum::WeaponPart part);
std::optional<std::string> NameOf(WPropertyType property);

}  // namespace FPS::Scripts::UI::Armory
