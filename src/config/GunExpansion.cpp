/*
 * Works out a gun's attributes by plain addition. The parts' values are summed into a fresh
 * record, and the base values found by the gun's gid are added to that sum. Both steps go through
 * Add, so a new attribute must be added there to reach a total. Results are new records, which
 * leaves the configuration entries passed in unchanged.
 */
#include "config/GunExpansion.h"

#include "config/GunConfigAccessor.h"

namespace FPS::Scripts::Data {

namespace {

// Integer sums wrap around rather than overflow (document values are not bounded).
int32_t Plus(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

void Add(GunAttributeConfig& sum, const GunAttributeConfig& part) {
    sum.damage = Plus(sum.damage, part.damage);
    sum.distance = Plus(sum.distance, part.distance);
    sum.stability += part.stability;
    sum.zoom = Plus(sum.zoom, part.zoom);
    sum.cartridgeLimit = Plus(sum.cartridgeLimit, part.cartridgeLimit);
    sum.reloadTime += part.reloadTime;
}

}  // namespace

std::shared_ptr<GunAttributeConfig> GunExpansion::GetGunAttribute(const GunData& data,
                                                                  const GunComponentRecord& componentConfig) {
    // The lookup comes first, so an unknown gid returns before anything is summed.
    auto gun = Configs::GunConfigAccessor::INSTANCE().GetGunConfig(data.gid);
    if (!gun) return nullptr;
    return DoCalculate(*GetGunComponentAttribute(componentConfig), *gun);
}

std::shared_ptr<GunAttributeConfig> GunExpansion::GetGunComponentAttribute(const GunComponentRecord& configList) {
    auto sum = std::make_shared<GunAttributeConfig>();
    for (const auto& entry : configList)
        if (entry) Add(*sum, *entry);
    return sum;
}

// The shared pointer is taken by value so that the coroutine holds the gun for as long as it is
// suspended; a reference could outlive the caller's pointer.
engine::Task<std::shared_ptr<GunAttributeConfig>> GunExpansion::GetGunComponentAttribute(std::shared_ptr<GunData> data) {
    auto query = data->GetGunComponentRecord();
    auto record = co_await query;
    co_return GetGunComponentAttribute(*record);
}

std::shared_ptr<GunAttributeConfig> GunExpansion::DoCalculate(const GunAttributeConfig& config1,
                                                              const GunAttributeConfig& config2) {
    auto sum = std::make_shared<GunAttributeConfig>();
    Add(*sum, config1);
    Add(*sum, config2);
    return sum;
}

std::string GunExpansion::GeComponentName(int type) {
    auto name = Configs::NameOf(static_cast<GunComponentType>(type));
    return name ? *name : "???";
}

}  // namespace FPS::Scripts::Data
