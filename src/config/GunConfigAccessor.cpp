/*
 * Answers gun queries from two sources: the gun list held in memory, and a part-level document
 * loaded anew for each query about parts. The queries by gid build on one another: the gid is
 * looked up in the list, the gun found names its document, and the entries read are then filtered
 * by type and level. An absent gun passes along that chain as an empty optional and ends as a null
 * entry in the narrowest query.
 */
#include "config/GunConfigAccessor.h"
#include "util/ProcessWide.h"

namespace FPS::Scripts::Configs {

namespace {
std::unique_ptr<GunConfigAccessor>& Holder() {
    static std::unique_ptr<GunConfigAccessor> instance;
    return instance;
}
}  // namespace

GunConfigAccessor& GunConfigAccessor::INSTANCE() {
    // Made on demand, so the first call after a reset builds a new accessor; references taken
    // before the reset no longer hold.
    if (!Holder()) Holder() = std::make_unique<GunConfigAccessor>();
    return *Holder();
}

void GunConfigAccessor::ResetForNewProcess() { Holder().reset(); }

std::shared_ptr<ConfigList<GunConfig>> GunConfigAccessor::InitGunConfig() {
    gunConfigList = std::make_shared<ConfigList<GunConfig>>("GunConfig");
    return gunConfigList;
}

void GunConfigAccessor::IterateGunConfig(const std::function<bool(const GunConfigPtr&)>& func) const {
    if (!gunConfigList || !func) return;
    auto all = gunConfigList->All();  // kept: a reload during the walk empties the old list
    for (const GunConfigPtr& gun : *all)
        if (func(gun)) return;
}

GunConfigAccessor::GunConfigPtr GunConfigAccessor::GetGunConfig(int gid) const {
    if (!gunConfigList) return nullptr;
    // A linear search, because the list is keyed by id and gid is a separate field. The list
    // caches what All returns, which keeps it alive during the walk.
    for (const GunConfigPtr& gun : *gunConfigList->All())
        if (gun->gid == gid) return gun;
    return nullptr;
}

engine::Task<GunConfigAccessor::ComponentList> GunConfigAccessor::GetGunComponentConfig(std::string name) const {
    // Local to this query; as in any such list, entries sharing an id collapse to the last one.
    ConfigList<GunComponentConfig> document("GunComponent/" + name);
    auto loading = document.Load();
    co_await loading;
    // Copies the pointers out, so the records outlive the document. A missing document leaves it
    // empty.
    co_return *document.All();
}

engine::Task<std::optional<GunConfigAccessor::ComponentList>> GunConfigAccessor::GetGunComponentConfig(
    GunConfigPtr gunConfig) const {
    if (!gunConfig) co_return std::nullopt;
    auto loading = GetGunComponentConfig(gunConfig->componentConfigId);
    co_return co_await loading;
}

engine::Task<std::optional<GunConfigAccessor::ComponentList>> GunConfigAccessor::GetGunComponentConfig(int gid) const {
    auto loading = GetGunComponentConfig(GetGunConfig(gid));
    co_return co_await loading;
}

engine::Task<std::optional<GunConfigAccessor::ComponentList>> GunConfigAccessor::GetGunComponentConfig(
    int gid, GunComponentType type) const {
    auto loading = GetGunComponentConfig(gid);
    auto all = co_await loading;
    // No entries at all gives nothing, but entries of other types alone give a present, empty
    // list.
    if (!all || all->empty()) co_return std::nullopt;
    ComponentList ofType;
    for (const ComponentPtr& entry : *all)
        if (entry->componentId == type) ofType.push_back(entry);
    co_return ofType;
}

engine::Task<GunConfigAccessor::ComponentPtr> GunConfigAccessor::GetGunComponentConfig(int gid, GunComponentType type,
                                                                                      int level) const {
    auto loading = GetGunComponentConfig(gid);
    auto all = co_await loading;
    if (!all) co_return nullptr;
    // The level must match exactly: with levels 0 to 2 stored, asking for 3 gives null.
    for (const ComponentPtr& entry : *all)
        if (entry->componentId == type && entry->level == level) co_return entry;
    co_return nullptr;
}

}  // namespace FPS::Scripts::Configs

// Reset between engines in one process (util/ProcessWide.h).
namespace {
[[maybe_unused]] const bool kProcessWideReset = Framework::Utilities::ProcessWide::Register("GunConfigAccessor", &FPS::Scripts::Configs::GunConfigAccessor::ResetForNewProcess);
}  // namespace
