#pragma once
// A player data table: one record object, a name (its storage key as text), a dirty flag, and
// the load / first initialisation / post-initialisation / save cycle that DataBase drives.
//
// Load restores the record from its stored text (the record's JSON, through DataManager). No
// stored text, or an empty one: FirstInit. A text that does not read is moved aside as
// "<key>.corrupt" (logged), never overwritten, and the table starts from FirstInit. Save writes
// the record when it changed since the last save; a failed write is logged and tried again at
// the next save.
#include <exception>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "config/DataManager.h"
#include "config/DataTableType.h"
#include "engine/core/LifeToken.h"
#include "engine/core/Log.h"

namespace FPS::Scripts::Data {

template <class T>
class BaseTable : public IDataTable {
public:
    void Load() override {
        const std::string key = StorageKey();
        std::optional<std::string> text;
        try {
            text = DataManager::GetData(key);
        } catch (const std::exception& e) {
            // Unreadable (not a file, no permission): keep away from it for this run.
            engine::Log::Error("DataBase: cannot read the " + key + " table (" + e.what() +
                               "); it starts anew and is not saved in this run");
            _storageRefused = true;
            FirstInit();
            return;
        }
        if (!text || text->empty()) {
            FirstInit();
            return;
        }
        try {
            Record = std::make_shared<T>(T::FromJson(nlohmann::ordered_json::parse(*text)));
            isFirstInit = false;
            _isDirty = false;
            return;
        } catch (const std::exception& e) {
            KeepAside(key, e.what());
        }
        FirstInit();
    }

    void FirstInit() override {
        Record = std::make_shared<T>();
        isFirstInit = true;
        _isDirty = true;
    }

    void PostInit() override {}

    void Save() override {
        if (!_isDirty || !Record || _storageRefused) return;
        const std::string key = StorageKey();
        try {
            DataManager::SaveData(key, Record->ToJson().dump());
            _isDirty = false;
            _saveFailing = false;
        } catch (const std::exception& e) {
            if (!_saveFailing) engine::Log::Error("DataBase: cannot save the " + key + " table: " + e.what());
            _saveFailing = true;  // logged once until a save succeeds again
        }
    }

    DataTableType Name() const { return _name; }
    // The member name of Name ("NONE", "ITEM").
    std::string StorageKey() const { return NameOf(_name); }
    bool IsDirty() const { return _isDirty; }
    bool IsFirstInit() const { return isFirstInit; }
    // Absent until the table is loaded or first initialised.
    const std::shared_ptr<T>& record() const { return Record; }

    // Ends with the table (a process-wide reset makes fresh tables): a script's handle to the
    // old one (DataBase.GUN, DataBase.ITEM) then reads as destroyed.
    engine::LifeToken lifeToken;

protected:
    explicit BaseTable(DataTableType name = DataTableType::NONE) : _name(name) {}
    void SetDirty() { _isDirty = true; }

    std::shared_ptr<T> Record;
    bool isFirstInit = false;

private:
    void KeepAside(const std::string& key, const std::string& why) {
        try {
            auto aside = DataManager::KeepAside(key);
            engine::Log::Warning("DataBase: the stored " + key + " table does not read (" + why + "); kept as " +
                                 aside.string() + " and started anew");
        } catch (const std::exception& e) {
            engine::Log::Error("DataBase: the stored " + key + " table does not read (" + why +
                               ") and cannot be kept aside (" + e.what() + "); it is not saved in this run");
            _storageRefused = true;
        }
    }

    DataTableType _name;
    bool _isDirty = false;
    bool _storageRefused = false;
    bool _saveFailing = false;
};

}  // namespace FPS::Scripts::Data
