#pragma once
// One inventory entry and the item table's record. An entry is identified by (type, id,
// timeLimit): the same item with two time limits is two entries.
//
// Stored text of the record (JSON, the type as a plain integer):
//   {"ownItemList":[{"uuid":"…","type":1,"id":0,"count":120,"getTime":1700000000000,
//                    "timeLimit":-1,"lessTime":-1}]}
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/DataTableType.h"
#include "config/GunEnums.h"

namespace FPS::Scripts::Data {

using Configs::ItemType;

class ItemData {
public:
    // A new GUID in its standard text form (8-4-4-4-12 lower-case hex digits).
    std::string uuid;
    ItemType type = ItemType::COIN;
    // The item within its category (0 for coins).
    int32_t id = 0;
    int32_t count = 0;
    // Creation time, Unix milliseconds.
    int64_t getTime = 0;
    // The limit the caller passed (the coin operations pass -1).
    int64_t timeLimit = 0;
    // Set to timeLimit at creation; nothing here changes it.
    int64_t lessTime = 0;

    // 0 when other is null or has the same timeLimit; 1 when other's timeLimit is above 0 and
    // below this one's; -1 otherwise.
    int CompareTo(const ItemData* other) const;
    // "ItemDataModel : uuid = …, type = COIN, id = 0, count = 5, getTime = …, timeLimit = -1, lessTime = -1"
    std::string ToString() const;
};

class ItemRecord : public IDataRecord {
public:
    std::vector<std::shared_ptr<ItemData>> ownItemList;

    nlohmann::ordered_json ToJson() const;
    // Throws std::runtime_error naming what does not fit; unknown keys are ignored.
    static ItemRecord FromJson(const nlohmann::ordered_json& j);
};

}  // namespace FPS::Scripts::Data
