#pragma once
// The player's guns: which are owned, the level of each part, and the equipped gun of each
// category. Stored under the key "NONE" (the table sets no name). Every change marks the table
// dirty, equipment included, so the next save writes it.
#include <memory>

#include "config/BaseTable.h"
#include "config/GunConfigRecords.h"
#include "config/GunRecord.h"

namespace FPS::Scripts::Data {

using Configs::GunConfig;

class GunTable : public BaseTable<GunRecord> {
public:
    GunTable() : BaseTable(DataTableType::NONE) {}

    // A new record with gun 1001 unlocked.
    void FirstInit() override;

    // False when the gun is owned already; otherwise it is added with every part at level 1.
    bool DoUnlock(int gunId);
    // Raises one part of an owned gun by a level (nothing for a gun not owned). Always false.
    bool DoUpgrade(int gunId, Configs::GunComponentType type);
    bool DoUpgrade(const std::shared_ptr<GunData>& data, Configs::GunComponentType type);

    // The equipped gun of a category; the category's default gun is equipped first when none
    // is (owned or not). 0 for a value outside the five categories.
    int GetEquipGunId(GunType type);
    // Equips the category's default gun (1, 1001, 2001, 3001, 4001); other values do nothing.
    void DoEquipDefaultGun(GunType type);
    // The equipped gun of a category when it is owned, else null.
    std::shared_ptr<GunData> GetEquipGunData(GunType type);
    // Equips a configured gun in its category; an unknown gun changes nothing.
    void DoEquipGun(int gunId);
    void DoEquipGun(const std::shared_ptr<GunConfig>& gunConfig);
    // Equips any gun id in a category, owned or not.
    void DoEquipGun(GunType type, int gunId);

    bool CheckHadGun(int gunId) const;
    bool CheckHadGun(const std::shared_ptr<GunConfig>& gunConfig) const;
    std::shared_ptr<GunData> GetGunData(int gunId) const;

private:
    // False (and logged) when the table was never loaded: DataBase.Initialize has not run.
    bool Ready(const char* operation) const;
};

}  // namespace FPS::Scripts::Data
