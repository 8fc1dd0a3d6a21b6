// Configuration and player data as the scripts see them: the gun configuration and its records,
// the item kinds, the player's gun and item tables, gun attributes, and the built-in resource
// loader. Queries that read documents finish later: their result arrives in the callback the
// script passes, `callback(result)`, or `callback(nil, error)` when a document does not read.
#include <string>
#include <variant>
#include <vector>

#include "config/Config.h"
#include "config/ConfigModule.h"
#include "config/DataBase.h"
#include "config/GunConfigAccessor.h"
#include "config/GunConstant.h"
#include "config/GunExpansion.h"
#include "config/GunTable.h"
#include "config/ItemTable.h"
#include "config/ResourceUtil.h"
#include "engine/lua/Binder.h"
#include "engine/lua/Registrations.h"
#include "engine/lua/ScriptCallback.h"

namespace lua = engine::lua;
using lua::Names;
using namespace FPS::Scripts::Configs;
using namespace FPS::Scripts::Data;

namespace {

// Starts a query and passes its outcome to the script's callback, so a bound method does not wait
// for the result. The task that DeliverToScript gives back is held in a local only until this
// function returns; nothing awaits it. Callers pass a string literal as what, which stays valid
// however late the query finishes.
template <class T>
void Deliver(engine::Task<T> query, lua::Function callback, const char* what) {
    auto running = lua::DeliverToScript(std::move(query), std::move(callback), what);
}

// As DeliverToScript, with the attribute pushed as the integer or float it is.
engine::Task<void> DeliverAttribute(engine::Task<GunAttributeValue> query, lua::Function callback) {
    // Query and callback are taken by value, so they live in the coroutine frame until the query
    // has finished, even when the binding that started it has already returned.
    const char* what = "GunData.GetAttribute";
    // The outcome leaves the try block in these two variables and the script is called afterwards.
    // Were the callback called inside, an exception from that call would be caught as a failed
    // query, and the callback would run a second time.
    std::string error;
    std::optional<GunAttributeValue> value;
    try {
        auto result = co_await query;
        value = result;
    } catch (const std::exception& e) {
        error = e.what();
    }
    // A filled optional means success whatever number it holds, so an attribute of 0 arrives as 0
    // and not as nil. The generic lambda is compiled for each alternative of the variant, so n
    // keeps its own type, integer or float.
    if (value)
        std::visit([&](auto n) { lua::CallScript(callback, what, n); }, *value);
    else
        lua::CallScript(callback, what, lua::Value(), error);
}

// Values are taken from the C++ enumerators and not written as numbers, so renumbering an
// enumeration carries over to scripts. A new enumerator does not: it needs an entry in its list to
// get a script name.
void RegisterEnums(lua::Registry& r) {
    r.Enum<GunType>("GunType", {{"SPECIAL", GunType::SPECIAL},
                                {"SNIPER_RIFLE", GunType::SNIPER_RIFLE},
                                {"ASSAULT_RIFLE", GunType::ASSAULT_RIFLE},
                                {"SHOTGUNS", GunType::SHOTGUNS},
                                {"PISTOL", GunType::PISTOL}});
    r.Enum<GunComponentType>("GunComponentType", {{"MUZZLE", GunComponentType::MUZZLE},
                                                  {"AMMO", GunComponentType::AMMO},
                                                  {"BODY", GunComponentType::BODY},
                                                  {"GRIP", GunComponentType::GRIP},
                                                  {"SIGHT", GunComponentType::SIGHT},
                                                  {"MAGAZINE", GunComponentType::MAGAZINE}});
    // Used as the type argument of GunData.GetAttribute. The six names pair with the six attribute
    // properties of GunAttributeConfig, from damage to reloadTime, so the two lists have to grow
    // together.
    r.Enum<GunAttributeType>("GunAttributeType", {{"DAMAGE", GunAttributeType::DAMAGE},
                                                  {"DISTANCE", GunAttributeType::DISTANCE},
                                                  {"STABILITY", GunAttributeType::STABILITY},
                                                  {"ZOOM", GunAttributeType::ZOOM},
                                                  {"CARTRIDGE_LIMIT", GunAttributeType::CARTRIDGE_LIMIT},
                                                  {"RELOAD_TIME", GunAttributeType::RELOAD_TIME}});
    r.Enum<ItemType>("ItemType", {{"COIN", ItemType::COIN}, {"DIAMOND", ItemType::DIAMOND}, {"GUN", ItemType::GUN}});
    r.Enum<SaleUnit>("SaleUnit", {{"COIN", SaleUnit::COIN}, {"CASH", SaleUnit::CASH}});
    r.Enum<PoolItemType>("PoolItemType", {{"NONE", PoolItemType::NONE}});
    r.Enum<DataTableType>("DataTableType", {{"NONE", DataTableType::NONE},
                                            {"SYSTEM", DataTableType::SYSTEM},
                                            {"USER", DataTableType::USER},
                                            {"ITEM", DataTableType::ITEM},
                                            {"GUN", DataTableType::GUN}});
}

// Records are shared with the configuration: scripts read them and do not write them.
void RegisterRecords(lua::Registry& r) {
    // The two gun record classes below name this one as their base, so the attribute properties
    // and the text form are declared once here. Each property has a getter alone, returning a copy
    // of its field, which keeps scripts from writing into shared records. Lua's tostring and print
    // look up __tostring, so both show the ToString text.
    r.Class<GunAttributeConfig>("GunAttributeConfig")
        .Doc("A set of gun attributes: a gun's base values, one part level, or a computed total.")
        .Property("id", [](const GunAttributeConfig& c) { return c.id; })
        .Property("damage", [](const GunAttributeConfig& c) { return c.damage; })
        .Property("distance", [](const GunAttributeConfig& c) { return c.distance; })
        .Property("stability", [](const GunAttributeConfig& c) { return c.stability; })
        .Property("zoom", [](const GunAttributeConfig& c) { return c.zoom; })
        .Property("cartridgeLimit", [](const GunAttributeConfig& c) { return c.cartridgeLimit; })
        .Property("reloadTime", [](const GunAttributeConfig& c) { return c.reloadTime; })
        .Method("ToString", &GunAttributeConfig::ToString)
        .Meta("__tostring", [](const GunAttributeConfig& c) { return c.ToString(); });

    // A gun has both its gid and the id it inherits, and they are not interchangeable:
    // GunConfigList.Get looks up by id, GunConfigAccessor.GetGunConfig by gid.
    r.Class<GunConfig, GunAttributeConfig>("GunConfig")
        .Doc("One gun; its attribute fields are the gun's base attributes.")
        .Property("gid", [](const GunConfig& c) { return c.gid; })
        .Property("type", [](const GunConfig& c) { return c.type; })
        .Property("quality", [](const GunConfig& c) { return c.quality; })
        .Property("priceCoin", [](const GunConfig& c) { return c.priceCoin; })
        .Property("priceDiamond", [](const GunConfig& c) { return c.priceDiamond; })
        .Property("componentConfigId", [](const GunConfig& c) { return c.componentConfigId; });

    r.Class<GunComponentConfig, GunAttributeConfig>("GunComponentConfig")
        .Doc("One level of one part of a gun; its attribute fields are what the part gives at this level.")
        .Property("componentId", [](const GunComponentConfig& c) { return c.componentId; })
        .Property("level", [](const GunComponentConfig& c) { return c.level; })
        .Property("upgradePrice", [](const GunComponentConfig& c) { return c.upgradePrice; });

    // Unlike the gun records this class has no base, so its id and text form are declared here. A
    // script can pass such a record straight to ItemTable.IncreaseItem as configModel.
    r.Class<ItemConfigModel>("ItemConfigModel")
        .Doc("One item kind of Configs/ItemConfig.json.")
        .Property("id", [](const ItemConfigModel& c) { return c.id; })
        .Property("type", [](const ItemConfigModel& c) { return c.type; })
        .Property("itemId", [](const ItemConfigModel& c) { return c.itemId; })
        .Property("name", [](const ItemConfigModel& c) { return c.name; })
        .Property("icon", [](const ItemConfigModel& c) { return c.icon; })
        .Property("description", [](const ItemConfigModel& c) { return c.description; })
        .Property("timeLimit", [](const ItemConfigModel& c) { return c.timeLimit; })
        .Method("ToString", &ItemConfigModel::ToString)
        .Meta("__tostring", [](const ItemConfigModel& c) { return c.ToString(); });
}

// Adds the same members to both configuration list classes, so a member added here appears on
// GunConfigList and ItemConfigList alike. The caller sets the class name and its documentation.
template <class T>
void ListMembers(lua::ClassBuilder<ConfigList<T>> b) {
    // All copies the container, as the lambda's deduced return type is not a reference: a script
    // that rearranges the result leaves the list itself as it was.
    b.Property("AssetId", [](const ConfigList<T>& l) { return l.AssetId(); })
        .Property("Count", &ConfigList<T>::Count)
        .Property("All", [](ConfigList<T>& l) { return *l.All(); })
        .Method("Get", &ConfigList<T>::Get, Names{"id"})
        .Method("ToString", &ConfigList<T>::ToString);
}

void RegisterConfiguration(lua::Registry& r) {
    ListMembers(r.Class<ConfigList<GunConfig>>("GunConfigList").Doc("The guns of Configs/GunConfig.json, by id."));
    ListMembers(r.Class<ConfigList<ItemConfigModel>>("ItemConfigList").Doc("The item kinds of Configs/ItemConfig.json, by id."));

    using Accessor = GunConfigAccessor;
    // GetGunComponentConfig is registered four times, and the forms differ in argument count or in
    // the type of the first argument: (gid, callback) against (gunConfig, callback), then three
    // and four arguments. A further form must stay distinguishable in the same way. The lookup by
    // document name has a script name of its own.
    r.Class<Accessor>("GunConfigAccessor")
        .Doc("Guns by gid; part levels read afresh from a gun's part-level document (results in a callback).")
        .Property("gunConfigList", [](const Accessor& a) { return a.gunConfigList; })
        .Method("IterateGunConfig",
                [](const Accessor& a, std::function<bool(std::shared_ptr<GunConfig>)> func) {
                    // The inner lambda borrows func by reference, which holds only as long as the
                    // walk takes place within this call; keeping the function for later would need
                    // a copy. An empty func answers false for each gun it is asked about.
                    a.IterateGunConfig([&func](const std::shared_ptr<GunConfig>& gun) { return func && func(gun); });
                },
                Names{"func"})
        .Method("GetGunConfig", &Accessor::GetGunConfig, Names{"gid"})
        .Method("GetGunComponentConfig",
                [](const Accessor& a, int gid, lua::Function callback) {
                    Deliver(a.GetGunComponentConfig(gid), std::move(callback), "GunConfigAccessor.GetGunComponentConfig");
                },
                Names{"gid", "callback"})
        .Method("GetGunComponentConfig",
                [](const Accessor& a, std::shared_ptr<GunConfig> gun, lua::Function callback) {
                    Deliver(a.GetGunComponentConfig(std::move(gun)), std::move(callback),
                            "GunConfigAccessor.GetGunComponentConfig");
                },
                Names{"gunConfig", "callback"})
        .Method("GetGunComponentConfig",
                [](const Accessor& a, int gid, GunComponentType type, lua::Function callback) {
                    Deliver(a.GetGunComponentConfig(gid, type), std::move(callback),
                            "GunConfigAccessor.GetGunComponentConfig");
                },
                Names{"gid", "type", "callback"})
        .Method("GetGunComponentConfig",
                [](const Accessor& a, int gid, GunComponentType type, int level, lua::Function callback) {
                    Deliver(a.GetGunComponentConfig(gid, type, level), std::move(callback),
                            "GunConfigAccessor.GetGunComponentConfig");
                },
                Names{"gid", "type", "level", "callback"})
        // By document name ("GunComponent/" + name): the entries, empty when there is none.
        .Method("GetGunComponentConfigByName",
                [](const Accessor& a, const std::string& name, lua::Function callback) {
                    Deliver(a.GetGunComponentConfig(name), std::move(callback),
                            "GunConfigAccessor.GetGunComponentConfigByName");
                },
                Names{"name", "callback"});

    // GUN and ITEM are given as functions that ask Config when they run. GUN's address is taken,
    // so the binder receives the registry's own accessor, while ITEM is passed on as Config
    // returns it. KEY_PREFIX becomes a std::string that owns its text.
    r.Static("Config")
        .Doc("The configuration registry: the gun configuration (GUN) and the item kinds (ITEM).")
        .StaticProperty("GUN", [] { return &Config::GUN(); })
        .StaticProperty("ITEM", [] { return Config::ITEM(); })
        .StaticProperty("KEY_PREFIX", [] { return std::string(Config::KEY_PREFIX); })
        .Static("Keys", &Config::Keys);
}

void RegisterGunData(lua::Registry& r) {
    // GetComponentLevel returns its answer directly. The other three methods start a query and
    // return nothing, so a script must continue in its callback and cannot use the value on the
    // next line.
    r.Class<GunData>("GunData")
        .Doc("An owned gun: its part levels, and its attributes (results in a callback).")
        .Property("gid", [](const GunData& g) { return g.gid; })
        .Method("GetComponentLevel", &GunData::GetComponentLevel, Names{"type"})
        .Method("GetGunAttribute",
                [](GunData& g, lua::Function callback) {
                    Deliver(g.GetGunAttribute(), std::move(callback), "GunData.GetGunAttribute");
                },
                Names{"callback"})
        // An integer or a float, as the attribute is.
        .Method("GetAttribute",
                [](GunData& g, GunAttributeType type, lua::Function callback) {
                    // Deliver would pass the variant on as a whole; DeliverAttribute unpacks it
                    // into a plain number first. Here too the local task is not awaited.
                    auto running = DeliverAttribute(g.GetAttribute(type), std::move(callback));
                },
                Names{"type", "callback"})
        .Method("GetGunComponentRecord",
                [](GunData& g, lua::Function callback) {
                    // DeliverToScript is called directly for its fourth argument, a conversion of
                    // the result: the query yields a shared pointer to the list, and the
                    // conversion returns a copy of the list itself. Changing that copy does not
                    // alter the shared list.
                    auto running = lua::DeliverToScript(g.GetGunComponentRecord(), std::move(callback),
                                                        "GunData.GetGunComponentRecord",
                                                        [](const std::shared_ptr<GunComponentRecord>& list) { return *list; });
                },
                Names{"callback"});

    // These work on records a script already has, so they answer directly without a callback.
    // GetGunComponentAttribute takes the kind of list that GunData.GetGunComponentRecord delivers.
    // DoCalculate takes two attribute sets, and GunConfig and GunComponentConfig are registered
    // with that base, so a gun or a part level fits as well.
    r.Static("GunExpansion")
        .Static("GeComponentName", &GunExpansion::GeComponentName, Names{"type"})
        .Static("GetGunComponentAttribute",
                [](const GunComponentRecord& list) { return GunExpansion::GetGunComponentAttribute(list); },
                Names{"configList"})
        .Static("DoCalculate",
                [](const GunAttributeConfig& a, const GunAttributeConfig& b) { return GunExpansion::DoCalculate(a, b); },
                Names{"config1", "config2"});

    // There is one default gun for each of the five GunType names, in the same order. A new gun
    // type therefore needs a line here besides its entry in RegisterEnums.
    r.Static("GunConstant")
        .StaticProperty("COMPONENT_MIN_LEVEL", [] { return GunConstant::COMPONENT_MIN_LEVEL; })
        .StaticProperty("DEFAULT_GUN_SPECIAL", [] { return GunConstant::DEFAULT_GUN_SPECIAL; })
        .StaticProperty("DEFAULT_GUN_SNIPER_RIFLE", [] { return GunConstant::DEFAULT_GUN_SNIPER_RIFLE; })
        .StaticProperty("DEFAULT_GUN_ASSAULT_RIFLE", [] { return GunConstant::DEFAULT_GUN_ASSAULT_RIFLE; })
        .StaticProperty("DEFAULT_GUN_SHOTGUNS", [] { return GunConstant::DEFAULT_GUN_SHOTGUNS; })
        .StaticProperty("DEFAULT_GUN_PISTOL", [] { return GunConstant::DEFAULT_GUN_PISTOL; });
}

void RegisterTables(lua::Registry& r) {
    // Lambdas choose the C++ overload, since the bare address of an overloaded member function
    // does not say which one is meant. DoUpgrade and CheckHadGun return their result to the
    // script, but the three DoEquipGun forms return nothing, so a script sees the outcome only by
    // asking again, for example with GetEquipGunId.
    r.Class<GunTable>("GunTable")
        .Doc("The player's guns (stored as \"NONE\"); every change is saved within a few frames.")
        .Property("IsFirstInit", &GunTable::IsFirstInit)
        .Method("DoUnlock", &GunTable::DoUnlock, Names{"gunId"})
        .Method("DoUpgrade", [](GunTable& t, int gunId, GunComponentType type) { return t.DoUpgrade(gunId, type); },
                Names{"gunId", "type"})
        .Method("DoUpgrade",
                [](GunTable& t, std::shared_ptr<GunData> data, GunComponentType type) { return t.DoUpgrade(data, type); },
                Names{"data", "type"})
        .Method("GetEquipGunId", &GunTable::GetEquipGunId, Names{"type"})
        .Method("DoEquipDefaultGun", &GunTable::DoEquipDefaultGun, Names{"type"})
        .Method("GetEquipGunData", &GunTable::GetEquipGunData, Names{"type"})
        .Method("DoEquipGun", [](GunTable& t, int gunId) { t.DoEquipGun(gunId); }, Names{"gunId"})
        .Method("DoEquipGun", [](GunTable& t, std::shared_ptr<GunConfig> gun) { t.DoEquipGun(gun); }, Names{"gunConfig"})
        .Method("DoEquipGun", [](GunTable& t, GunType type, int gunId) { t.DoEquipGun(type, gunId); },
                Names{"type", "gunId"})
        .Method("CheckHadGun", [](const GunTable& t, int gunId) { return t.CheckHadGun(gunId); }, Names{"gunId"})
        .Method("CheckHadGun", [](const GunTable& t, std::shared_ptr<GunConfig> gun) { return t.CheckHadGun(gun); },
                Names{"gunConfig"})
        .Method("GetGunData", &GunTable::GetGunData, Names{"gunId"});

    // The fields have getters alone, so a script cannot assign count and bypass the table.
    // CompareTo receives a bare pointer; the shared pointer taken by value keeps the other entry
    // alive during the comparison.
    r.Class<ItemData>("ItemData")
        .Doc("One inventory entry; change counts through ItemTable so that the change is saved.")
        .Property("uuid", [](const ItemData& d) { return d.uuid; })
        .Property("type", [](const ItemData& d) { return d.type; })
        .Property("id", [](const ItemData& d) { return d.id; })
        .Property("count", [](const ItemData& d) { return d.count; })
        .Property("getTime", [](const ItemData& d) { return d.getTime; })
        .Property("timeLimit", [](const ItemData& d) { return d.timeLimit; })
        .Property("lessTime", [](const ItemData& d) { return d.lessTime; })
        .Method("CompareTo", [](const ItemData& d, std::shared_ptr<ItemData> other) { return d.CompareTo(other.get()); },
                Names{"other"})
        .Method("ToString", &ItemData::ToString)
        .Meta("__tostring", [](const ItemData& d) { return d.ToString(); });

    using Item = std::shared_ptr<ItemData>;
    // GetItemCount and IsEnough address an entry by type, id and timeLimit together. For coins
    // these are COIN, 0 and -1, so GetItemCount(COIN, 0, -1) asks about the same entry as
    // GetCoinCount. The IncreaseItem forms return nothing to the script, while the DecreaseItem
    // forms return the table's answer.
    r.Class<ItemTable>("ItemTable")
        .Doc("The player's inventory (stored as \"ITEM\"); coins are the entry (COIN, 0, -1).")
        .Property("IsFirstInit", &ItemTable::IsFirstInit)
        .Method("GetCoinCount", &ItemTable::GetCoinCount)
        .Method("IncreaseCoin", &ItemTable::IncreaseCoin, Names{"count"})
        .Method("DecreaseCoin", &ItemTable::DecreaseCoin, Names{"count"})
        .Static("CreateItemData", &ItemTable::CreateItemData, Names{"type", "id", "count", "timeLimit"})
        .Method("IncreaseItem", [](ItemTable& t, Item data) { t.IncreaseItem(data); }, Names{"data"})
        .Method("IncreaseItem", [](ItemTable& t, const std::vector<Item>& list) { t.IncreaseItem(list); },
                Names{"dataList"})
        .Method("IncreaseItem",
                [](ItemTable& t, std::shared_ptr<ItemConfigModel> config, int count, int64_t timeLimit) {
                    // A nil configModel arrives as an empty pointer, which must not be
                    // dereferenced; the call then changes nothing and reports nothing.
                    if (config) t.IncreaseItem(*config, count, timeLimit);
                },
                Names{"configModel", "count", "timeLimit"})
        .Method("IncreaseItem",
                [](ItemTable& t, ItemType type, int id, int count, int64_t timeLimit) {
                    t.IncreaseItem(type, id, count, timeLimit);
                },
                Names{"type", "id", "count", "timeLimit"})
        .Method("DecreaseItem", [](ItemTable& t, Item data, int count) { return t.DecreaseItem(data, count); },
                Names{"data", "count"})
        .Method("DecreaseItem", [](ItemTable& t, const std::string& uuid, int count) { return t.DecreaseItem(uuid, count); },
                Names{"uuid", "count"})
        .Method("DecreaseItem",
                [](ItemTable& t, ItemType type, int id, int count, int64_t timeLimit) {
                    return t.DecreaseItem(type, id, count, timeLimit);
                },
                Names{"type", "id", "count", "timeLimit"})
        .Method("GetItemCount", &ItemTable::GetItemCount, Names{"type", "id", "timeLimit"})
        .Method("IsEnough", &ItemTable::IsEnough, Names{"type", "id", "count", "timeLimit"})
        .Method("IterateConfigList",
                [](const ItemTable& t, std::function<bool(Item)> func) {
                    // Without a function the table is not walked at all. Otherwise the script's
                    // boolean goes back to the walk for each entry visited, and func is borrowed
                    // by reference for the length of this call.
                    if (func) t.IterateConfigList([&func](const Item& d) { return func(d); });
                },
                Names{"func"})
        .Method("IterateItemList",
                [](const ItemTable& t, std::function<void(Item)> action) {
                    // Unlike in IterateConfigList, the action returns nothing, so the walk gets no
                    // answer from the script.
                    if (action) t.IterateItemList([&action](const Item& d) { action(d); });
                },
                Names{"action"});

    // Both tables are passed by address, so a script works on the same table objects as the C++
    // code and a change made on one side is seen by the other.
    r.Static("DataBase")
        .Doc("The player data tables: GUN and ITEM.")
        .StaticProperty("GUN", [] { return &DataBase::GUN(); })
        .StaticProperty("ITEM", [] { return &DataBase::ITEM(); })
        .Static("SaveAll", &DataBase::SaveAll);
}

void RegisterResources(lua::Registry& r) {
    using Util::Res::ResourceUtil;
    // Scripts share one loader with the C++ callers of ResourceUtil, so ReleaseAll also gives back
    // what those callers took. LoadStr goes through it too: its text resource stays pooled until
    // released. Load asks for the base type engine::Object, so the loader's cast accepts any kind
    // of asset.
    r.Static("ResourceUtil")
        .Doc("Built-in resources by path, counted by reference: each Load holds one until Release.")
        .Static("Load", [](const std::string& path) { return ResourceUtil::Load<engine::Object>(path); }, Names{"path"})
        .Static("LoadAsync",
                [](const std::string& path, std::function<void(engine::Object*)> onLoad) {
                    // A script has to be ready for onLoad to run before this call returns: a
                    // pooled path is answered at once, with nil while its load is still under way.
                    // When a new load fails, onLoad is not called.
                    ResourceUtil::LoadAsync<engine::Object>(path, std::move(onLoad));
                },
                Names{"path", "onLoad"})
        .Static("LoadStr", &ResourceUtil::LoadStr, Names{"path"})
        .Static("Release", [](const std::string& path) { ResourceUtil::Release(path); }, Names{"path"})
        .Static("ReleaseAll", [] { ResourceUtil::ReleaseAll(); });
}

}  // namespace

// Enumerations and records come first, then the classes whose members take or return them. A new
// group of bindings has to be called here to reach scripts.
void RegisterConfigLua(lua::Registry& r) {
    RegisterEnums(r);
    RegisterRecords(r);
    RegisterConfiguration(r);
    RegisterGunData(r);
    RegisterTables(r);
    RegisterResources(r);
}

// Hands RegisterConfigLua over under the name "config"; the helpers it calls sit in the anonymous
// namespace, so scripts get these bindings through that function alone.
void RegisterConfigModule() { lua::AddRegistration("config", &RegisterConfigLua); }
