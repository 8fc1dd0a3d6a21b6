#pragma once
// The registry of the player data tables: the gun table and the item table, loaded at launch
// (after the configuration) and saved while the game runs.
//
// Save points: a persistent "DataBase" object saves one table per frame, in turn, after the
// frame's updates (a changed table is written within as many frames as there are tables, and
// never more than once per frame); every changed table is written at once when the application
// pauses and when it quits. A process killed between two saves loses the changes of at most
// those last frames; a write cut short leaves the previous file.
#include <memory>
#include <vector>

#include "config/DataTableType.h"

namespace FPS::Scripts::Data {

class GunTable;
class ItemTable;

class DataBase {
public:
    // The tables, in the order they load and save.
    static std::vector<IDataTable*>& TABLE_LIST();
    // The index of the next table the per-frame save takes.
    static int SAVE_FLAG;
    static GunTable& GUN();
    static ItemTable& ITEM();

    // Lists the gun and the item table, loads each in order (its stored record, or a fresh one),
    // runs their post-initialisation, and starts the save points above.
    static void Initialize();
    // Saves every table in order (each writes only when it changed); nothing before Initialize.
    static void SaveAll();

    // Fresh, unloaded tables and no save points (tests, and a second engine in one process).
    static void ResetForNewProcess();

private:
    friend class DataBaseSaver;
    static void Load();
    static void PostInit();
    // Saves one table per call, taking the tables in turn.
    static void Save();
};

}  // namespace FPS::Scripts::Data
