// The armory for the scripts: the property rows and requirement rows, the gun cards and part
// tiles, the counters of ResUiUtil, the panel helpers, and the enumerations with the one place
// that converts between the part and attribute numberings (ArmoryEnums.h).
#include <string>
#include <vector>

#include "armory/ArmoryEnums.h"
#include "armory/ArmoryItem.h"
#include "armory/ArmoryModule.h"
#include "armory/PartItem.h"
#include "armory/RebuildLayoutUtil.h"
#include "armory/ResUiUtil.h"
#include "armory/TipPanelAnim.h"
#include "armory/TransitionsPanelAnim.h"
#include "armory/WarnProperty.h"
#include "armory/WeaponPf.h"
#include "armory/WeaponProperty.h"
#include "engine/core/GameObject.h"
#include "engine/lua/Binder.h"
#include "engine/ui/Text.h"

namespace lua = engine::lua;
using lua::Names;
using namespace FPS::Scripts;
using namespace FPS::Scripts::UI::Armory;

namespace {

using SpriteList = std::vector<engine::AssetRef<engine::Sprite>>;

// Keeps the order and length of the list, because the widgets pick sprites by index. The pointers
// are borrowed from the asset references.
std::vector<engine::Sprite*> SpritesOf(const SpriteList& list) {
    std::vector<engine::Sprite*> out;
    for (auto& s : list) out.push_back(s.get());
    return out;
}
// The range constructor builds one asset reference from each pointer, in the same order, so
// indices survive a round trip through a script.
SpriteList ListOf(const std::vector<engine::Sprite*>& sprites) { return SpriteList(sprites.begin(), sprites.end()); }

// A sprite list field as a script reads and replaces it (a copy either way).
template <class T>
auto SpriteListGetter(SpriteList T::*member) {
    // The member pointer is captured by value, so the returned function stays usable after this
    // helper has returned. Since the script gets a separate list, changing an element has no
    // effect on the component until the whole list is assigned back.
    return [member](const T& self) { return SpritesOf(self.*member); };
}
template <class T>
auto SpriteListSetter(SpriteList T::*member) {
    // Replaces the complete list, so a script that wants to change one sprite must pass the others
    // along too. Indices shift if an entry is left out.
    return [member](T& self, const std::vector<engine::Sprite*>& sprites) { self.*member = ListOf(sprites); };
}

// Publishes the enumerations under the names scripts use, then the converters between their
// numberings. The converters take and return plain integers, so a script can pass on a number
// straight from its data.
void RegisterEnums(lua::Registry& r) {
    // Scripts see these strings, so renaming one breaks the scripts that use it even though the
    // C++ code still builds.
    r.Enum<WPropertyType>("WPropertyType", {{"DAMAGE", WPropertyType::DAMAGE},
                                            {"RANGE", WPropertyType::RANGE},
                                            {"STABILITY", WPropertyType::STABILITY},
                                            {"ZOOM", WPropertyType::ZOOM},
                                            {"CLIPSIZE", WPropertyType::CLIPSIZE},
                                            {"RELOAD", WPropertyType::RELOAD}});
    using GameEnum::WeaponPart;
    r.Enum<WeaponPart>("WeaponPart", {{"Ammo", WeaponPart::Ammo},
                                      {"Body", WeaponPart::Body},
                                      {"Muzzle", WeaponPart::Muzzle},
                                      {"Grid", WeaponPart::Grid},
                                      {"Scope", WeaponPart::Scope},
                                      {"Magazine", WeaponPart::Magazine}});
    using GameEnum::WeaponState;
    r.Enum<WeaponState>("WeaponState", {{"NotOwned", WeaponState::NotOwned},
                                        {"Owned", WeaponState::Owned},
                                        {"Equipped", WeaponState::Equipped}});
    // Numbers in, numbers out: nil for a number outside the enumeration it is converted from.
    r.Static("ArmoryEnums")
        .Doc("Converts between the part numbers of the player data (GunComponentType) and of the armory "
             "(WeaponPart), and between gun attributes (GunAttributeType) and property rows (WPropertyType).")
        .Static("ToWeaponPart",
                [](int component) -> std::optional<int> {
                    // The cast checks nothing by itself; the conversion function decides whether
                    // the number has a counterpart. The other converters below rely on the same
                    // split.
                    auto part = ToWeaponPart(static_cast<Configs::GunComponentType>(component));
                    if (!part) return std::nullopt;
                    return static_cast<int>(*part);
                },
                Names{"gunComponentType"})
        .Static("ToGunComponentType",
                [](int part) -> std::optional<int> {
                    // The way back from the armory's numbering. Both directions are needed because
                    // the same part can carry different numbers in the two enumerations, so a
                    // number must not be passed across unconverted.
                    auto component = ToGunComponentType(static_cast<WeaponPart>(part));
                    if (!component) return std::nullopt;
                    return static_cast<int>(*component);
                },
                Names{"weaponPart"})
        .Static("ToPropertyType",
                [](int attribute) -> std::optional<int> {
                    auto property = ToPropertyType(static_cast<Configs::GunAttributeType>(attribute));
                    if (!property) return std::nullopt;
                    return static_cast<int>(*property);
                },
                Names{"gunAttributeType"})
        .Static("ToAttributeType",
                [](int property) -> std::optional<int> {
                    auto attribute = ToAttributeType(static_cast<WPropertyType>(property));
                    if (!attribute) return std::nullopt;
                    return static_cast<int>(*attribute);
                },
                Names{"wPropertyType"})
        .Static("StemOf",
                [](int property) -> std::optional<std::string> {
                    // The stem is what WeaponProperty puts in front of "Init", "Max", "Bonus",
                    // "Need" and "MinNeed". A script that builds its table keys from this result
                    // therefore matches the keys the row reads. The text is copied into a string
                    // of its own for the script.
                    const PropertyRow* row = RowOf(static_cast<WPropertyType>(property));
                    if (!row) return std::nullopt;
                    return std::string(row->stem);
                },
                Names{"wPropertyType"});
}

// Registers the rows that show numbers, together with the counter helpers. The binding strings are
// the script's view of the classes, while the member pointers tie them to the C++ signatures.
void RegisterRows(lua::Registry& r) {
    // Type is bound to the field itself and should be settled before Init: the row definition is
    // looked up from it on every call, while the numbers already read stay those of the earlier
    // type until Init runs again. The values from dId to currentTemp are bound to const getters,
    // so they change only through the methods.
    r.Class<WeaponProperty, engine::Behaviour>("WeaponProperty")
        .Doc("One property row of the armory; the scripts hand it tables of numbers (docs/armory.md).")
        .Property("Type", &WeaponProperty::Type)
        .Property("WarningIconList", SpriteListGetter(&WeaponProperty::WarningIconList),
                  SpriteListSetter(&WeaponProperty::WarningIconList))
        .Property("dId", &WeaponProperty::dId)
        .Property("currentInit", &WeaponProperty::currentInit)
        .Property("currentMax", &WeaponProperty::currentMax)
        .Property("currentTemp", &WeaponProperty::currentTemp)
        .Method("Init", &WeaponProperty::Init, Names{"table"})
        .Method("UpdateProperty", &WeaponProperty::UpdateProperty, Names{"table"})
        .Method("ResetIncrease", &WeaponProperty::ResetIncrease)
        .Method("RefreshPropertyInitValue", &WeaponProperty::RefreshPropertyInitValue, Names{"table"})
        .Method("RefreshWarnState", &WeaponProperty::RefreshWarnState, Names{"refreshWarnState"})
        .Method("GetWarnState", &WeaponProperty::GetWarnState);
    // Both icon lists use the copying accessors from above, so each has to be read, changed and
    // assigned back as a whole.
    r.Class<WarnProperty, engine::Behaviour>("WarnProperty")
        .Doc("One row of a level's requirement list: {type = WPropertyType, value = number, warnType = index}.")
        .Property("WarningIconList", SpriteListGetter(&WarnProperty::WarningIconList),
                  SpriteListSetter(&WarnProperty::WarningIconList))
        .Property("PropertyIconList", SpriteListGetter(&WarnProperty::PropertyIconList),
                  SpriteListSetter(&WarnProperty::PropertyIconList))
        .Method("Init", &WarnProperty::Init, Names{"table"});
    using UI::Common::ResUiUtil;
    // These are static functions, called on the name ResUiUtil without an instance. The label to
    // work on is passed in as the first argument of the functions that change text.
    r.Static("ResUiUtil")
        .Doc("Counters: a label counting to a new value, written with thousands separators.")
        .Static("DoTextNumChange", &ResUiUtil::DoTextNumChange, Names{"text", "starValue", "endValue", "duration"})
        .Static("DoKill", &ResUiUtil::DoKill)
        .Static("TextAddComma", &ResUiUtil::TextAddComma, Names{"text", "num"})
        .Static("DebugTry", &ResUiUtil::DebugTry);
}

// Exposes the showcase gun. The renderer and tween queries of WeaponPf are not bound here and
// remain for C++ callers.
void RegisterShowcase(lua::Registry& r) {
    // Init has to come before SwitchPart, since it builds the tables that switching draws on. The
    // name, animation list and viewpoint count are methods in C++ but read like fields from a
    // script; Viewpoint stays a method because it needs the part index.
    r.Class<WeaponPf, engine::Behaviour>("WeaponPf")
        .Doc("The gun shown behind the armory: Init once, then SwitchPart(0 .. 6) (0 the whole gun, then WeaponPart).")
        .Method("Init", &WeaponPf::Init)
        .Method("SwitchPart", &WeaponPf::SwitchPart, Names{"part"})
        .Property("weaponName", &WeaponPf::weaponName)
        .Property("animList", &WeaponPf::animList)
        .Property("viewpointCount", &WeaponPf::viewpointCount)
        .Method("Viewpoint", &WeaponPf::Viewpoint, Names{"part"});
}

// Registers the two list entries, gun card and part tile. Scripts fill both through Init with one
// table and read the stored values back through the d-prefixed properties, which have getters
// only.
void RegisterListItems(lua::Registry& r) {
    // The state goes out as an integer through a small lambda, whereas the other values are bound
    // directly to their getters.
    r.Class<ArmoryItem, engine::Behaviour>("ArmoryItem")
        .Doc("A gun card: {id, name, lv, type, price, state = WeaponState}.")
        .Property("TypeBgList", SpriteListGetter(&ArmoryItem::TypeBgList), SpriteListSetter(&ArmoryItem::TypeBgList))
        .Property("dId", &ArmoryItem::dId)
        .Property("dName", &ArmoryItem::dName)
        .Property("dLv", &ArmoryItem::dLv)
        .Property("dType", &ArmoryItem::dType)
        .Property("dPrice", &ArmoryItem::dPrice)
        .Property("dState", [](const ArmoryItem& i) { return static_cast<int>(i.dState()); })
        .Method("Init", &ArmoryItem::Init, Names{"table"})
        .Method("AddToggleCheckChangeCall", &ArmoryItem::AddToggleCheckChangeCall, Names{"callback"});
    // Init and UpdateCheckMark take a checkMarkId, while UpdateData takes only the table. A script
    // can thus renew a tile's data and its check mark independently of each other.
    r.Class<PartItem, engine::Behaviour>("PartItem")
        .Doc("A part tile: {type = WeaponPart, stars, price}.")
        .Property("PartIconList", SpriteListGetter(&PartItem::PartIconList), SpriteListSetter(&PartItem::PartIconList))
        .Property("StarsIconList", SpriteListGetter(&PartItem::StarsIconList),
                  SpriteListSetter(&PartItem::StarsIconList))
        .Property("BorderIconList", SpriteListGetter(&PartItem::BorderIconList),
                  SpriteListSetter(&PartItem::BorderIconList))
        .Property("dType", &PartItem::dType)
        .Property("dStars", &PartItem::dStars)
        .Property("dPrice", &PartItem::dPrice)
        .Method("Init", &PartItem::Init, Names{"table", "checkMarkId"})
        .Method("UpdateCheckMark", &PartItem::UpdateCheckMark, Names{"checkMarkId"})
        .Method("UpdateData", &PartItem::UpdateData, Names{"table"});
}

// The two animation panels expose no methods of their own, because they play when they start; a
// script has nothing to call on them.
void RegisterPanels(lua::Registry& r) {
    r.Class<TipPanelAnim, engine::Behaviour>("TipPanelAnim").Doc("A tip that rises and fades when it starts.");
    r.Class<TransitionsPanelAnim, engine::Behaviour>("TransitionsPanelAnim")
        .Doc("A transition panel that flashes in and out when it starts.");
    // RefreshNow is static and receives the object to lay out, so a script can use it without
    // holding a RebuildLayoutUtil component.
    r.Class<RebuildLayoutUtil, engine::Behaviour>("RebuildLayoutUtil")
        .Doc("Forces the layout of content-size fitters at once.")
        .Static("RefreshNow", &RebuildLayoutUtil::RefreshNow, Names{"obj"});
}

}  // namespace

// The one function here with external linkage, through which the scripting setup reaches the
// helpers above. A new armory class has to be added to one of these groups to be visible to
// scripts.
void RegisterArmoryLua(lua::Registry& r) {
    RegisterEnums(r);
    RegisterRows(r);
    RegisterShowcase(r);
    RegisterListItems(r);
    RegisterPanels(r);
}
