#pragma once
// One owned gun: the level of each of its parts, and its attributes, computed on demand from
// the gun's configuration and each part's configuration at its current level. The result is
// cached with the part levels it was computed for; a query computes again only after a part
// level changed. A changed document alone does not, but every computation reads the part
// documents afresh.
#include <memory>
#include <variant>
#include <vector>

#include "config/GunConfigRecords.h"
#include "config/OrderedMap.h"
#include "engine/async/Task.h"

namespace FPS::Scripts::Data {

using Configs::GunAttributeConfig;
using Configs::GunAttributeType;
using Configs::GunComponentConfig;
using Configs::GunComponentType;

// One attribute: an int (damage, distance, zoom, cartridge limit) or a float (stability,
// reload time).
using GunAttributeValue = std::variant<int32_t, float>;
using GunComponentRecord = std::vector<std::shared_ptr<GunComponentConfig>>;

class GunData : public std::enable_shared_from_this<GunData> {
public:
    int32_t gid = 0;
    // Current level of each part, in the order the parts were added.
    Configs::OrderedMap<GunComponentType, int32_t> componentLevel;

    // The part's level; 0 when the part has no entry.
    int32_t GetComponentLevel(GunComponentType type) const;
    // Adds the part at level 0 when it has none, then raises it by 1 (no upper bound). The
    // result is always false.
    bool DoUpdate(GunComponentType type);

    // The attributes (after computing them when a part level changed), or null when the gun
    // has no configuration. A part level without an entry in the part-level document counts 0
    // and is logged as a warning naming the gun, the part and the level.
    engine::Task<std::shared_ptr<GunAttributeConfig>> GetGunAttribute();
    // One attribute; a type outside DAMAGE..RELOAD_TIME gives the int 0, and so does a gun
    // without configuration (logged once per gun).
    engine::Task<GunAttributeValue> GetAttribute(GunAttributeType type);
    // The part configurations of the last computation, one slot per part in visiting order (an
    // empty slot where a level has no entry): the live list, refilled by each computation.
    engine::Task<std::shared_ptr<GunComponentRecord>> GetGunComponentRecord();
    // Computes when a part level changed since the last computation; while a computation runs,
    // waits for it first.
    engine::Task<void> CheckRefresh();

private:
    // True at the first part of componentLevel that the last computation did not see at its
    // current level. Parts that are only in the record are not looked at.
    bool CheckRecordIsDirty() const;
    engine::Task<void> DoAttributeCalculate();

    Configs::OrderedMap<GunComponentType, int32_t> componentLevelRecord;
    std::shared_ptr<GunAttributeConfig> attributeRecord = std::make_shared<GunAttributeConfig>();
    const std::shared_ptr<GunComponentRecord> componentConfigRecord = std::make_shared<GunComponentRecord>();
    bool _calculating = false;
    bool _noConfigLogged = false;
};

}  // namespace FPS::Scripts::Data
