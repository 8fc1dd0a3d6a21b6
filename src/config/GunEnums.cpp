/*
 * Gives the member names of three of the configuration enumerations as text, and nothing for a
 * number that no member has. Such numbers can occur, because values read from stored integers are
 * cast without a check; TextOf then falls back to the digits.
 */
#include "config/GunEnums.h"

namespace FPS::Scripts::Configs {

std::optional<std::string> NameOf(GunType value) {
    switch (value) {
        case GunType::SPECIAL: return "SPECIAL";
        case GunType::SNIPER_RIFLE: return "SNIPER_RIFLE";
        case GunType::ASSAULT_RIFLE: return "ASSAULT_RIFLE";
        case GunType::SHOTGUNS: return "SHOTGUNS";
        case GunType::PISTOL: return "PISTOL";
    }
    // Reached when the integer behind value matches no case: 4 gives "PISTOL", 5 ends here.
    return std::nullopt;
}

std::optional<std::string> NameOf(GunComponentType value) {
    switch (value) {
        case GunComponentType::MUZZLE: return "MUZZLE";
        case GunComponentType::AMMO: return "AMMO";
        case GunComponentType::BODY: return "BODY";
        case GunComponentType::GRIP: return "GRIP";
        case GunComponentType::SIGHT: return "SIGHT";
        case GunComponentType::MAGAZINE: return "MAGAZINE";
    }
    return std::nullopt;
}

std::optional<std::string> NameOf(ItemType value) {
    switch (value) {
        case ItemType::COIN: return "COIN";
        case ItemType::DIAMOND: return "DIAMOND";
        case ItemType::GUN: return "GUN";
    }
    return std::nullopt;
}

}  // namespace FPS::Scripts::Configs
