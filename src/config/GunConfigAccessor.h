#pragma once
// The query object for the gun configuration: guns by id from the gun list (loaded at launch,
// reloaded when patched), and the part levels of a gun, read afresh from its part-level
// document ("GunComponent/<componentConfigId>") on every query, so they always follow the
// newest local copy.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigList.h"
#include "config/GunConfigRecords.h"
#include "engine/async/Task.h"
#include "engine/core/LifeToken.h"

namespace FPS::Scripts::Configs {

class GunConfigAccessor {
public:
    using GunConfigPtr = std::shared_ptr<GunConfig>;
    using ComponentPtr = std::shared_ptr<GunComponentConfig>;
    using ComponentList = std::vector<ComponentPtr>;

    static GunConfigAccessor& INSTANCE();

    // Ends with the accessor (a process-wide reset makes a new one): a script's handle to the
    // old one (Config.GUN) then reads as destroyed.
    engine::LifeToken lifeToken;

    // Absent until InitGunConfig.
    std::shared_ptr<ConfigList<GunConfig>> gunConfigList;

    // A new, unloaded list for "GunConfig" (Configs/GunConfig.json), kept and returned.
    std::shared_ptr<ConfigList<GunConfig>> InitGunConfig();
    // Calls func with each gun in list order until it returns true.
    void IterateGunConfig(const std::function<bool(const GunConfigPtr&)>& func) const;
    // The first gun in list order whose gid matches, or null.
    GunConfigPtr GetGunConfig(int gid) const;

    // Every entry of the part-level document "GunComponent/" + name, in order; empty when
    // there is no such document. A document that does not read fails the task.
    engine::Task<ComponentList> GetGunComponentConfig(std::string name) const;
    // The same for a gun's document; nothing for an absent gun.
    engine::Task<std::optional<ComponentList>> GetGunComponentConfig(GunConfigPtr gunConfig) const;
    engine::Task<std::optional<ComponentList>> GetGunComponentConfig(int gid) const;
    // The entries of one part type; nothing when the gun has none at all.
    engine::Task<std::optional<ComponentList>> GetGunComponentConfig(int gid, GunComponentType type) const;
    // The first entry of that part type and level, or null.
    engine::Task<ComponentPtr> GetGunComponentConfig(int gid, GunComponentType type, int level) const;

    // A fresh accessor with no list (tests, and a second engine in one process).
    static void ResetForNewProcess();
};

}  // namespace FPS::Scripts::Configs
