#pragma once
// The player's inventory: coins (the entry (COIN, 0, -1)), diamonds, gun items and time-limited
// items. Stored under the key "ITEM". Every change marks the table dirty, increases included,
// so the next save writes it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/BaseTable.h"
#include "config/GunConfigRecords.h"
#include "config/ItemData.h"

namespace FPS::Scripts::Data {

class ItemTable : public BaseTable<ItemRecord> {
public:
    using ItemPtr = std::shared_ptr<ItemData>;

    // What a new player's purse holds, so the armory's first upgrades can be bought.
    static constexpr int STARTING_COINS = 5000;

    ItemTable() : BaseTable(DataTableType::ITEM) {}

    // An empty inventory with the starting coins.
    void FirstInit() override;

    int GetCoinCount() const;
    void IncreaseCoin(int count);
    bool DecreaseCoin(int count);

    // A new entry (new uuid, getTime now, lessTime = timeLimit), not added to the list.
    static ItemPtr CreateItemData(ItemType type, int id, int count, int64_t timeLimit);
    // Nothing for a count of 0; otherwise IncreaseItem of a new entry.
    void IncreaseItem(ItemType type, int id, int count, int64_t timeLimit);
    void IncreaseItem(const Configs::ItemConfigModel& configModel, int count, int64_t timeLimit);
    void IncreaseItem(const std::vector<ItemPtr>& dataList);
    // An entry already in the list is refused with a warning. The count of a new entry goes to
    // the stored entry of the same (type, id, timeLimit), or the entry itself is stored.
    void IncreaseItem(const ItemPtr& data);

    bool DecreaseItem(ItemType type, int id, int count, int64_t timeLimit);
    bool DecreaseItem(const std::string& uuid, int count);
    // 0 always succeeds; an absent entry or one with fewer fails and changes nothing. An entry
    // that reaches 0 is removed.
    bool DecreaseItem(const ItemPtr& data, int count);

    int GetItemCount(ItemType type, int id, int64_t timeLimit) const;
    bool IsEnough(ItemType type, int id, int count, int64_t timeLimit) const;
    // Calls func with each entry in order until it returns true.
    void IterateConfigList(const std::function<bool(const ItemPtr&)>& func) const;
    // Calls action with every entry in order.
    void IterateItemList(const std::function<void(const ItemPtr&)>& action) const;

private:
    ItemPtr GetItemData(const std::string& uuid) const;
    ItemPtr GetItemData(ItemType type, int id, int64_t timeLimit) const;
    void RemoveItemFormList(const ItemPtr& data);
    void RemoveItemFormList(const std::string& uuid);
    void OnItemCountChange(const ItemPtr&, int) {}
    bool Ready(const char* operation) const;
};

}  // namespace FPS::Scripts::Data
