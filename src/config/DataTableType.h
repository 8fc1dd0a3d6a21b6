#pragma once
// A player data table's name; as text (the member's name) it is the table's storage key.
#include <string>

namespace FPS::Scripts::Data {

enum class DataTableType { NONE = 0, SYSTEM = 1, USER = 2, ITEM = 3, GUN = 4 };

// "NONE", "ITEM", ...; the number for a value without a name.
std::string NameOf(DataTableType type);

// The marker of a table's record type.
class IDataRecord {
public:
    virtual ~IDataRecord() = default;
};

// A table of the player data: loaded from its stored text (or made fresh), then saved while
// the game runs.
class IDataTable {
public:
    virtual ~IDataTable() = default;
    virtual void Load() = 0;
    virtual void FirstInit() = 0;
    virtual void PostInit() = 0;
    virtual void Save() = 0;
};

}  // namespace FPS::Scripts::Data
