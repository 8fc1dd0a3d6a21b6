/*
 * Manages the inventory as a flat list in Record, where an entry is found by its uuid or by type,
 * id and time limit together. The many overloads narrow down to one increase and one decrease that
 * take an entry, and those two do the merging, the removal and the dirty mark. The coin operations
 * are the same calls with the fixed key (COIN, 0, -1). Lookups scan the list from the front and
 * return the first match.
 */
#include "config/ItemTable.h"

#include <algorithm>
#include <limits>

#include "util/Guid.h"
#include "util/TimeUtils.h"

namespace FPS::Scripts::Data {

namespace {

// Counts saturate at the 32-bit limits rather than overflow.
int32_t Plus(int32_t a, int32_t b) {
    // Added in 64 bits so that the sum itself cannot overflow before the clamp: 2147483647 plus 1
    // stays 2147483647.
    int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

bool ItemTable::Ready(const char* operation) const {
    if (Record) return true;
    engine::Log::Error(std::string("ItemTable.") + operation + ": the table is not loaded (DataBase.Initialize has not run)");
    return false;
}

void ItemTable::FirstInit() {
    // Has to run before the coins are added, since IncreaseItem refuses to work without a Record.
    BaseTable::FirstInit();
    IncreaseCoin(STARTING_COINS);
}

int ItemTable::GetCoinCount() const { return GetItemCount(ItemType::COIN, 0, -1); }
void ItemTable::IncreaseCoin(int count) { IncreaseItem(ItemType::COIN, 0, count, -1); }
// Without a coin entry the lookup gives null, so the decrease fails unless count is 0.
bool ItemTable::DecreaseCoin(int count) { return DecreaseItem(GetItemData(ItemType::COIN, 0, -1), count); }

ItemTable::ItemPtr ItemTable::CreateItemData(ItemType type, int id, int count, int64_t timeLimit) {
    auto data = std::make_shared<ItemData>();
    data->uuid = Framework::Utilities::NewGuid();
    data->type = type;
    data->id = id;
    data->count = count;
    data->getTime = Framework::Utilities::TimeUtils::GetCurrentTimeUnix();
    data->timeLimit = timeLimit;
    data->lessTime = timeLimit;
    return data;
}

void ItemTable::IncreaseItem(ItemType type, int id, int count, int64_t timeLimit) {
    if (count == 0) return;
    IncreaseItem(CreateItemData(type, id, count, timeLimit));
}

void ItemTable::IncreaseItem(const Configs::ItemConfigModel& configModel, int count, int64_t timeLimit) {
    IncreaseItem(configModel.type, configModel.itemId, count, timeLimit);
}

void ItemTable::IncreaseItem(const std::vector<ItemPtr>& dataList) {
    for (const ItemPtr& data : dataList) IncreaseItem(data);
}

void ItemTable::IncreaseItem(const ItemPtr& data) {
    if (!data || !Ready("IncreaseItem")) return;
    auto& list = Record->ownItemList;
    // Compares pointers, not contents. Without this test an entry already stored could be found as
    // its own match below and have its count doubled, 5 becoming 10.
    if (std::find(list.begin(), list.end(), data) != list.end()) {
        engine::Log::Warning("Vesk =====> IncreaseItem 重复数据？：" + data->ToString());
        return;
    }
    // On a merge the stored entry keeps its own uuid and getTime, and the incoming object is not
    // put in the list.
    if (ItemPtr stored = GetItemData(data->type, data->id, data->timeLimit)) {
        stored->count = Plus(stored->count, data->count);
        OnItemCountChange(stored, data->count);
    } else {
        // The list shares the caller's object from here on, so later changes made through that
        // pointer show up in the record.
        list.push_back(data);
    }
    SetDirty();
}

bool ItemTable::DecreaseItem(ItemType type, int id, int count, int64_t timeLimit) {
    return DecreaseItem(GetItemData(type, id, timeLimit), count);
}

bool ItemTable::DecreaseItem(const std::string& uuid, int count) { return DecreaseItem(GetItemData(uuid), count); }

bool ItemTable::DecreaseItem(const ItemPtr& data, int count) {
    if (count == 0) return true;
    if (!data || data->count < count) return false;
    // Decided before the subtraction, while data->count still holds the old amount: taking 5 from
    // 5 sets it, taking 3 from 5 leaves 2 and keeps the entry.
    bool used = data->count == count;
    data->count = Plus(data->count, -count);
    // The entry leaves the list with its count already at 0. The caller's pointer keeps the object
    // alive for the call that follows.
    if (used) RemoveItemFormList(data);
    OnItemCountChange(data, -count);
    SetDirty();
    return true;
}

int ItemTable::GetItemCount(ItemType type, int id, int64_t timeLimit) const {
    ItemPtr data = GetItemData(type, id, timeLimit);
    return data ? data->count : 0;
}

bool ItemTable::IsEnough(ItemType type, int id, int count, int64_t timeLimit) const {
    // A missing entry counts as 0, so it is enough for a count of 0 but not for 1.
    return GetItemCount(type, id, timeLimit) >= count;
}

void ItemTable::IterateConfigList(const std::function<bool(const ItemPtr&)>& func) const {
    if (!func || !Record) return;
    auto entries = Record->ownItemList;  // the callback may change the list
    for (const ItemPtr& data : entries)
        if (func(data)) return;
}

void ItemTable::IterateItemList(const std::function<void(const ItemPtr&)>& action) const {
    if (!action || !Record) return;
    // A copy of the pointers, so the action may add or remove entries. One removed during the pass
    // is still visited, one added is not.
    auto entries = Record->ownItemList;
    for (const ItemPtr& data : entries) action(data);
}

ItemTable::ItemPtr ItemTable::GetItemData(const std::string& uuid) const {
    if (!Record) return nullptr;
    for (const ItemPtr& data : Record->ownItemList)
        if (data->uuid == uuid) return data;
    return nullptr;
}

ItemTable::ItemPtr ItemTable::GetItemData(ItemType type, int id, int64_t timeLimit) const {
    if (!Record) return nullptr;
    // The time limit must match exactly; a lookup with -1 does not find an entry of the same item
    // that has another limit.
    for (const ItemPtr& data : Record->ownItemList)
        if (data->type == type && data->id == id && data->timeLimit == timeLimit) return data;
    return nullptr;
}

void ItemTable::RemoveItemFormList(const ItemPtr& data) {
    if (!Record) return;
    auto& list = Record->ownItemList;
    // Removes by pointer identity. An entry that is not in the list leaves it unchanged; this
    // method does not mark the table dirty, so its caller has to.
    list.erase(std::remove(list.begin(), list.end(), data), list.end());
}

void ItemTable::RemoveItemFormList(const std::string& uuid) { RemoveItemFormList(GetItemData(uuid)); }

}  // namespace FPS::Scripts::Data
