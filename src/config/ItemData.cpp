/*
 * Holds the comparison, the log text and the JSON form of inventory entries. Writing and reading
 * use the same seven keys, so a field added to one side has to be added to the other. The item
 * type travels as a plain number.
 */
#include "config/ItemData.h"

#include "config/RecordJson.h"

namespace FPS::Scripts::Data {

using namespace Stored;

int ItemData::CompareTo(const ItemData* other) const {
    if (!other || other->timeLimit == timeLimit) return 0;
    // A limit of 0 or below on the other side does not count as the earlier one. With 100 here, 50
    // gives 1, while 200 and -1 both give -1.
    if (other->timeLimit > 0 && other->timeLimit < timeLimit) return 1;
    return -1;
}

std::string ItemData::ToString() const {
    return "ItemDataModel : uuid = " + uuid + ", type = " + Configs::TextOf(type) + ", id = " + std::to_string(id) +
           ", count = " + std::to_string(count) + ", " + "getTime = " + std::to_string(getTime) +
           ", timeLimit = " + std::to_string(timeLimit) + ", lessTime = " + std::to_string(lessTime);
}

Json ItemRecord::ToJson() const {
    Json items = Json::array();
    for (const auto& item : ownItemList)
        items.push_back(Json{{"uuid", item->uuid},
                             {"type", static_cast<int>(item->type)},
                             {"id", item->id},
                             {"count", item->count},
                             {"getTime", item->getTime},
                             {"timeLimit", item->timeLimit},
                             {"lessTime", item->lessTime}});
    return Json{{"ownItemList", std::move(items)}};
}

ItemRecord ItemRecord::FromJson(const Json& j) {
    ItemRecord record;
    int position = 0;
    for (const Json& entry : Collection(j, "ownItemList", true, "the record")) {
        std::string where = "ownItemList[" + std::to_string(position++) + "]";
        auto item = std::make_shared<ItemData>();
        item->uuid = Text(entry, "uuid", where);
        // The number is cast without a check against the members, so an unknown type is kept, and
        // ToString shows it as digits.
        item->type = static_cast<ItemType>(Integer(entry, "type", where));
        item->id = Integer(entry, "id", where);
        item->count = Integer(entry, "count", where);
        // Times need 64 bits: a value such as 1700000000000 milliseconds is far above the 32-bit
        // maximum of 2147483647.
        item->getTime = Integer<int64_t>(entry, "getTime", where);
        item->timeLimit = Integer<int64_t>(entry, "timeLimit", where);
        item->lessTime = Integer<int64_t>(entry, "lessTime", where);
        record.ownItemList.push_back(std::move(item));
    }
    return record;
}

}  // namespace FPS::Scripts::Data
