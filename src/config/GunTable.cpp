/*
 * Keeps the owned guns and the equipped gun of a category in the shared Record, and marks the
 * table dirty when a change is made. Ownership and equipment are separate: a gun can be equipped
 * without being in gunList, and GetEquipGunData then gives null. The operations that change Record
 * by id or category check Ready first, while the plain queries answer false or null without
 * logging.
 */
#include "config/GunTable.h"

#include "config/GunConfigAccessor.h"
#include "config/GunConstant.h"

namespace FPS::Scripts::Data {

using Configs::GunComponentType;

bool GunTable::Ready(const char* operation) const {
    if (Record) return true;
    engine::Log::Error(std::string("GunTable.") + operation + ": the table is not loaded (DataBase.Initialize has not run)");
    return false;
}

void GunTable::FirstInit() {
    // The base step must come first: DoUnlock writes into Record and would just log and return
    // false without one.
    BaseTable::FirstInit();
    DoUnlock(GunConstant::DEFAULT_GUN_SNIPER_RIFLE);
}

bool GunTable::DoUnlock(int gunId) {
    // Ready stands on the left so that Record is not dereferenced before the table is loaded.
    if (!Ready("DoUnlock") || Record->gunList.Contains(gunId)) return false;
    auto data = std::make_shared<GunData>();
    data->gid = gunId;
    for (GunComponentType part : Configs::kGunComponentTypes) data->componentLevel.Set(part, 1);
    Record->gunList.Set(gunId, std::move(data));
    SetDirty();
    return true;
}

bool GunTable::DoUpgrade(int gunId, GunComponentType type) { return DoUpgrade(GetGunData(gunId), type); }

bool GunTable::DoUpgrade(const std::shared_ptr<GunData>& data, GunComponentType type) {
    if (!data) return false;
    data->DoUpdate(type);
    SetDirty();
    return false;
}

int GunTable::GetEquipGunId(GunType type) {
    if (!Ready("GetEquipGunId")) return 0;
    // Asking can change the record: the first query for a category equips its default gun and
    // marks the table dirty.
    if (!Record->equipGunDictionary.Contains(type)) DoEquipDefaultGun(type);
    // Looked up after the default was equipped, so a fresh entry is found. For the value 7 no
    // default exists, Find gives null and the result is 0.
    const int32_t* gunId = Record->equipGunDictionary.Find(type);
    return gunId ? *gunId : 0;
}

void GunTable::DoEquipDefaultGun(GunType type) {
    switch (type) {
        case GunType::SPECIAL: return DoEquipGun(type, GunConstant::DEFAULT_GUN_SPECIAL);
        case GunType::SNIPER_RIFLE: return DoEquipGun(type, GunConstant::DEFAULT_GUN_SNIPER_RIFLE);
        case GunType::ASSAULT_RIFLE: return DoEquipGun(type, GunConstant::DEFAULT_GUN_ASSAULT_RIFLE);
        case GunType::SHOTGUNS: return DoEquipGun(type, GunConstant::DEFAULT_GUN_SHOTGUNS);
        case GunType::PISTOL: return DoEquipGun(type, GunConstant::DEFAULT_GUN_PISTOL);
    }
}

std::shared_ptr<GunData> GunTable::GetEquipGunData(GunType type) { return GetGunData(GetEquipGunId(type)); }

// An id without configuration is expected to arrive as null, which the overload below ignores.
void GunTable::DoEquipGun(int gunId) { DoEquipGun(Configs::GunConfigAccessor::INSTANCE().GetGunConfig(gunId)); }

void GunTable::DoEquipGun(const std::shared_ptr<GunConfig>& gunConfig) {
    if (gunConfig) DoEquipGun(gunConfig->type, gunConfig->gid);
}

void GunTable::DoEquipGun(GunType type, int gunId) {
    if (!Ready("DoEquipGun")) return;
    const int32_t* current = Record->equipGunDictionary.Find(type);
    // Equipping the same gun again returns before SetDirty, so it does not cause a save.
    if (current && *current == gunId) return;
    Record->equipGunDictionary.Set(type, gunId);
    SetDirty();
}

bool GunTable::CheckHadGun(int gunId) const { return Record && Record->gunList.Contains(gunId); }

bool GunTable::CheckHadGun(const std::shared_ptr<GunConfig>& gunConfig) const {
    return gunConfig && CheckHadGun(gunConfig->gid);
}

std::shared_ptr<GunData> GunTable::GetGunData(int gunId) const {
    if (!Record) return nullptr;
    const auto* data = Record->gunList.Find(gunId);
    return data ? *data : nullptr;
}

}  // namespace FPS::Scripts::Data
