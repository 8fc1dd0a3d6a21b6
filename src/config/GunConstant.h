#pragma once
// Gun constants: the lowest part level, and the default gun of each category (equipped when a
// category is first asked for; gun 1001 is unlocked for a new player).
namespace FPS::Scripts::Data {

struct GunConstant {
    static constexpr int COMPONENT_MIN_LEVEL = 0;
    static constexpr int DEFAULT_GUN_SPECIAL = 1;
    static constexpr int DEFAULT_GUN_SNIPER_RIFLE = 1001;
    static constexpr int DEFAULT_GUN_ASSAULT_RIFLE = 2001;
    static constexpr int DEFAULT_GUN_SHOTGUNS = 3001;
    static constexpr int DEFAULT_GUN_PISTOL = 4001;
};

}  // namespace FPS::Scripts::Data
