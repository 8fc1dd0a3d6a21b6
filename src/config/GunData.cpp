#include "config/GunData.h"

#include "config/GunConfigAccessor.h"
#include "config/GunExpansion.h"
#include "engine/async/Awaiters.h"
#include "engine/core/Log.h"

namespace FPS::Scripts::Data {

using Configs::GunConfigAccessor;

int32_t GunData::GetComponentLevel(GunComponentType type) const {
    const int32_t* level = componentLevel.Find(type);
    return level ? *level : 0;
}

bool GunData::DoUpdate(GunComponentType type) {
    // Wraps rather than overflows at the 32-bit limit (a stored level is not bounded).
    componentLevel.Set(type, static_cast<int32_t>(static_cast<uint32_t>(GetComponentLevel(type)) + 1u));
    return false;
}

bool GunData::CheckRecordIsDirty() const {
    for (const auto& [part, level] : componentLevel) {
        const int32_t* recorded = componentLevelRecord.Find(part);
        if (!recorded || *recorded != level) return true;
    }
    return false;
}

engine::Task<void> GunData::DoAttributeCalculate() {
    auto keepAlive = weak_from_this().lock();  // the table may let go of the gun meanwhile
    // Taken before anything is awaited: a query that starts meanwhile finds the cache clean.
    componentLevelRecord = componentLevel;
    const auto levels = componentLevelRecord;
    componentConfigRecord->clear();
    auto& accessor = GunConfigAccessor::INSTANCE();
    _calculating = true;
    try {
        for (const auto& [part, level] : levels) {
            auto query = accessor.GetGunComponentConfig(gid, part, level);
            auto entry = co_await query;
            // Without a gun configuration every slot is empty; GetAttribute reports that once.
            if (!entry)
                if (auto gun = accessor.GetGunConfig(gid))
                    engine::Log::Warning("GunData: gun " + std::to_string(gid) + " has no " +
                                         Configs::TextOf(part) + " level " + std::to_string(level) +
                                         " in its part-level document \"GunComponent/" + gun->componentConfigId +
                                         "\"; the part counts 0");
            componentConfigRecord->push_back(std::move(entry));
        }
    } catch (...) {
        // A document that does not read: the next query tries again.
        componentLevelRecord.Clear();
        _calculating = false;
        throw;
    }
    _calculating = false;
    attributeRecord = GunExpansion::GetGunAttribute(*this, *componentConfigRecord);
}

engine::Task<void> GunData::CheckRefresh() {
    auto keepAlive = weak_from_this().lock();
    // A query that comes while a calculation runs waits for its result rather than taking the
    // previous one (the zeros of a new gun).
    while (_calculating) {
        engine::WaitUntil finished([this] { return !_calculating; });
        co_await finished;
    }
    if (!CheckRecordIsDirty()) co_return;
    auto calculation = DoAttributeCalculate();
    co_await calculation;
}

engine::Task<std::shared_ptr<GunAttributeConfig>> GunData::GetGunAttribute() {
    auto keepAlive = weak_from_this().lock();
    auto refresh = CheckRefresh();
    co_await refresh;
    co_return attributeRecord;
}

engine::Task<GunAttributeValue> GunData::GetAttribute(GunAttributeType type) {
    auto keepAlive = weak_from_this().lock();
    auto query = GetGunAttribute();
    auto attributes = co_await query;
    if (!attributes) {
        if (!_noConfigLogged)
            engine::Log::Warning("GunData: gun " + std::to_string(gid) + " has no configuration; its attributes read 0");
        _noConfigLogged = true;
        co_return int32_t{0};
    }
    switch (type) {
        case GunAttributeType::DAMAGE: co_return attributes->damage;
        case GunAttributeType::DISTANCE: co_return attributes->distance;
        case GunAttributeType::STABILITY: co_return attributes->stability;
        case GunAttributeType::ZOOM: co_return attributes->zoom;
        case GunAttributeType::CARTRIDGE_LIMIT: co_return attributes->cartridgeLimit;
        case GunAttributeType::RELOAD_TIME: co_return attributes->reloadTime;
    }
    co_return int32_t{0};
}

engine::Task<std::shared_ptr<GunComponentRecord>> GunData::GetGunComponentRecord() {
    auto keepAlive = weak_from_this().lock();
    auto refresh = CheckRefresh();
    co_await refresh;
    co_return componentConfigRecord;
}

}  // namespace FPS::Scripts::Data
