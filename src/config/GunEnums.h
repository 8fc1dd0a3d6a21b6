#pragma once
// The enumerations of the gun configuration and the player data. Their values are stored as
// plain integers, in documents and in saved data alike.
#include <optional>
#include <string>

namespace FPS::Scripts::Configs {

enum class GunType { SPECIAL = 0, SNIPER_RIFLE = 1, ASSAULT_RIFLE = 2, SHOTGUNS = 3, PISTOL = 4 };
// There is no member 0.
enum class GunComponentType { MUZZLE = 1, AMMO = 2, BODY = 3, GRIP = 4, SIGHT = 5, MAGAZINE = 6 };
enum class GunAttributeType { DAMAGE = 0, DISTANCE = 1, STABILITY = 2, ZOOM = 3, CARTRIDGE_LIMIT = 4, RELOAD_TIME = 5 };
enum class ItemType { COIN = 1, DIAMOND = 2, GUN = 101 };
enum class SaleUnit { COIN = 0, CASH = 1 };
enum class PoolItemType { NONE = 0 };

// The six part types in their order (MUZZLE to MAGAZINE).
inline constexpr GunComponentType kGunComponentTypes[] = {GunComponentType::MUZZLE, GunComponentType::AMMO,
                                                           GunComponentType::BODY,   GunComponentType::GRIP,
                                                           GunComponentType::SIGHT,  GunComponentType::MAGAZINE};

// A member's name ("SNIPER_RIFLE"), or nothing for a value without one.
std::optional<std::string> NameOf(GunType value);
std::optional<std::string> NameOf(GunComponentType value);
std::optional<std::string> NameOf(ItemType value);
// The member's name, or the number for a value without one (as texts show them).
template <class E>
std::string TextOf(E value) {
    auto name = NameOf(value);
    return name ? *name : std::to_string(static_cast<int>(value));
}

}  // namespace FPS::Scripts::Configs
