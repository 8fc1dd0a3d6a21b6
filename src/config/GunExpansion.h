#pragma once
// The arithmetic of gun attributes: each attribute of a gun is the sum of what its parts give
// at their current levels, in visiting order, plus the gun's base value. No weighting, scaling,
// clamping or rounding: a negative part value lowers the total.
#include <memory>
#include <string>

#include "config/GunData.h"

namespace FPS::Scripts::Data {

class GunExpansion {
public:
    // Null when the gun has no configuration; otherwise the parts' sum plus the gun's base.
    static std::shared_ptr<GunAttributeConfig> GetGunAttribute(const GunData& data, const GunComponentRecord& componentConfig);
    // A new record, every attribute 0, with each entry's six attributes added in list order
    // (an empty slot adds nothing).
    static std::shared_ptr<GunAttributeConfig> GetGunComponentAttribute(const GunComponentRecord& configList);
    // The parts' sum for a gun's current levels, without the gun's base.
    static engine::Task<std::shared_ptr<GunAttributeConfig>> GetGunComponentAttribute(std::shared_ptr<GunData> data);
    // A new record whose six attributes are config1's plus config2's (id 0).
    static std::shared_ptr<GunAttributeConfig> DoCalculate(const GunAttributeConfig& config1, const GunAttributeConfig& config2);
    // "MUZZLE", "AMMO", "BODY", "GRIP", "SIGHT", "MAGAZINE" for the part types 1 to 6; "???"
    // for any other value.
    static std::string GeComponentName(int type);
};

// An empty manager with a single instance.
class GunManager {
public:
    static GunManager& INSTANCE() {
        static GunManager instance;
        return instance;
    }
    void Init() {}
};

}  // namespace FPS::Scripts::Data
