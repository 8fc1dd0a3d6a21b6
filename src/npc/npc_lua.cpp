// Levels and NPCs as the scripts see them: the level model with its records (read and written
// by the level scripts), and reading a level, which joins the script helpers' table.
#include <string>

#include "engine/lua/Binder.h"
#include "npc/LevelReport.h"
#include "npc/NpcBase.h"
#include "npc/NpcCars.h"
#include "npc/NpcExplosive.h"
#include "npc/NpcGun.h"
#include "npc/NpcMarkers.h"
#include "npc/NpcModule.h"
#include "npc/NpcPerson.h"
#include "npc/NpcSystem.h"
#include "npc/level/ItemBase.h"
#include "npc/level/LevelFiles.h"
#include "npc/level/LevelModel.h"
#include "npc/path/TfObj.h"

// A required array of a level record is offered to scripts like any other field.
namespace engine {
// The partial specialization matches RequiredField<T> for any element type T, so a new kind of
// required array needs no line of its own. It has to stay ahead of the registrations below: C++
// requires a specialization to be declared before the first use that would instantiate the general
// trait for the same type.
template <class T>
struct IsFieldAccessor<FPS::Scripts::Model::Level::RequiredField<T>> : std::true_type {};
}  // namespace engine

namespace lua = engine::lua;
using lua::Names;
using namespace FPS::Scripts::Model::Level;

namespace {

// Binds the plain data records of a level, ahead of the LevelModel that RegisterLevelModel binds.
// The quoted names are what scripts look up, so renaming one here breaks the scripts that use it,
// even though the C++ still compiles.
void RegisterLevelRecords(lua::Registry& r) {
    // This enum is registered under its full dotted name, while the classes below use short ones.
    // The value names are separate strings too: renaming an enumerator in C++ leaves the script's
    // "Static" and "Explosive" as they are.
    r.Enum<FPS::Scripts::NpcPath::ItemType>(
        "FPS.Scripts.NpcPath.ItemType",
        {{"Static", FPS::Scripts::NpcPath::ItemType::Static}, {"Explosive", FPS::Scripts::NpcPath::ItemType::Explosive}});

    // Constructor() lets a script create an event itself, beside those that come from a level.
    // Fields() takes the members from the type's own field declaration, so a member added there
    // reaches the scripts without an edit here.
    r.Class<NpcEvent>("NpcEvent")
        .Doc("One scripted event of an NPC.")
        .Constructor()
        .Fields();

    r.Class<PathComponent>("PathComponent")
        .Doc("One spline segment of an NPC's movement.")
        .Constructor()
        .Fields();

    r.Class<NpcConfig>("NpcConfig")
        .Doc("One NPC of a level.")
        .Constructor()
        .Fields();

    // The runtime side of the lane that TfObj's Export writes as one entry of a level's
    // "trafficFlow" list; a change to a lane's fields concerns both ends.
    r.Class<TfConfig>("TfConfig")
        .Doc("One traffic-flow lane: its car and the lane's pose.")
        .Constructor()
        .Fields();

    r.Class<ItemConfig>("ItemConfig")
        .Doc("One item placed in a level.")
        .Constructor()
        .Fields();

    // The members are bound by hand here, unlike the records above, so a new member of ExceptEvent
    // stays invisible to scripts until it gets a Property line. The derived exceptPathV3 is bound
    // beside its source, and Parse is what links the two.
    r.Class<ExceptEvent>("ExceptEvent")
        .Doc("An NPC's reaction to an unexpected event; Parse derives exceptPathV3 from exceptPath.")
        .Constructor()
        .Property("respTime", &ExceptEvent::respTime)
        .Property("type", &ExceptEvent::type)
        .Property("escapeTime", &ExceptEvent::escapeTime)
        .Property("exceptPath", &ExceptEvent::exceptPath)
        .Property("exceptPathV3", &ExceptEvent::exceptPathV3)
        .Method("Parse", &ExceptEvent::Parse);

    // ItemBase is a component on a placed object, not a plain record: its base Behaviour is named,
    // and no Constructor() is registered, so this binding gives scripts no way to create one on
    // its own.
    r.Class<ItemBase, engine::Behaviour>("ItemBase")
        .Doc("The id and kind of an item the level placed.")
        .Fields();
}

// Binds the level model and the functions that read level text. Scripts see the C++ member names,
// so they write levelNumber where the JSON has "levelSN". Parse goes through a lambda that takes
// one string and returns nothing, which fixes the signature scripts get whatever else the C++
// method accepts or returns.
void RegisterLevelModel(lua::Registry& r) {
    // Listed one by one: the declaration is keyed by the file's names ("levelSN" for
    // levelNumber) and leaves out the lists, which Parse reads itself.
    r.Class<LevelModel>("LevelModel")
        .Doc("A level: its settings, NPCs, traffic-flow lanes and items. Parse fills an empty model from JSON text.")
        .Constructor()
        .Property("levelNumber", &LevelModel::levelNumber)
        .Property("levelName", &LevelModel::levelName)
        .Property("cameraSN", &LevelModel::cameraSN)
        .Property("plotDesc", &LevelModel::plotDesc)
        .Property("mapId", &LevelModel::mapId)
        .Property("mapResPath", &LevelModel::mapResPath)
        .Property("haloResPath", &LevelModel::haloResPath)
        .Property("gameTime", &LevelModel::gameTime)
        .Property("zoomFov", &LevelModel::zoomFov)
        .Property("windDir", &LevelModel::windDir)
        .Property("windSpeed", &LevelModel::windSpeed)
        .Property("dayOrNight", &LevelModel::dayOrNight)
        .Property("weather", &LevelModel::weather)
        .Property("targetEndResult", &LevelModel::targetEndResult)
        .Property("playerPosition", &LevelModel::playerPosition)
        .Property("playerRotate", &LevelModel::playerRotate)
        .Property("trafficFlowOpen", &LevelModel::trafficFlowOpen)
        .Property("carSoundOpen", &LevelModel::carSoundOpen)
        .Property("talkSoundOpen", &LevelModel::talkSoundOpen)
        .Property("trafficFlow", &LevelModel::trafficFlow)
        .Property("npcList", &LevelModel::npcList)
        .Property("itemList", &LevelModel::itemList)
        .Method("Parse", [](LevelModel& m, const std::string& json) { m.Parse(json); }, Names{"json"});

    // These are free functions, called on the table without an object. ReadConfig is bound by its
    // address, while the lambda around ParseConfig pins the form that takes one string and hands
    // its result back to the script.
    r.Static("ExtendFunction")
        .Static("ReadConfig", &ReadConfig, Names{"fileName"})
        .Static("ParseConfig", [](const std::string& config) { return ParseConfig(config); }, Names{"config"});
}

// The lane authoring objects, for the authoring tools.
void RegisterPathAuthoring(lua::Registry& r) {
    using FPS::Scripts::NpcPath::ImportObj;
    using FPS::Scripts::NpcPath::TfObj;
    // Fields() brings in what TfObj declares, among it the template tfRes and rayColor. The
    // waypoints are not part of that declaration, so the getter below is what offers them. The
    // getters take a const lane and unwrap the engine references, so a script receives the car or
    // the waypoint itself.
    r.Class<TfObj, engine::Behaviour>("TfObj")
        .Doc("A traffic-flow lane being authored: waypoints under Points, a sample car under Res, and its export.")
        .Fields()
        .Property("hasCar", [](const TfObj& t) { return t.hasCar; })
        .Property("car", [](const TfObj& t) { return t.car.get(); })
        .Property("pathObjs",
                  [](const TfObj& t) {
                      // A new list is built on each read, so a script that edits it does not
                      // change the lane. Entries keep the order and count of pathObjs: three
                      // waypoints give three entries, and a reference that resolves to null keeps
                      // its place. The list is as old as the last gizmo drawing.
                      std::vector<engine::Transform*> out;
                      for (const auto& p : t.pathObjs) out.push_back(p.get());
                      return out;
                  })
        .Method("HasCar", &TfObj::HasCar)
        .Method("AddPoint", &TfObj::AddPoint)
        .Method("AddCar", &TfObj::AddCar)
        .Method("RemoveCar", &TfObj::RemoveCar)
        .Method("Export", &TfObj::Export)
        .Method("ExportLua", &TfObj::ExportLua);
    // LevelConfig is offered through a getter and without Fields(), so a script gets the text
    // asset itself and this binding has no setter to replace it.
    r.Class<ImportObj, engine::Behaviour>("ImportObj")
        .Doc("Holds a level configuration text asset for the authoring tools.")
        .Property("LevelConfig", [](const ImportObj& i) { return i.LevelConfig.get(); })
        .Method("Import", &ImportObj::Import)
        .Method("Clear", &ImportObj::Clear);
}

// The NPCs the level scripts drive: their states, props, aiming and shooting, reactions.
void RegisterNpcActors(lua::Registry& r) {
    using namespace FPS::Scripts::Npc;
    using State = NpcBase::NpcState;
    // The common part of the NPC classes registered below, which name NpcBase as their base. Each
    // Names list must follow the C++ parameter order, as with Init's "id" and then "path".
    // ExceptRespTimer takes the script's callback by value and moves it on, so the NPC's timer
    // receives it without a further copy. The three nested enums are registered on this class, not
    // on the registry as NpcGunType is.
    r.Class<NpcBase, engine::Behaviour>("NpcBase")
        .Doc("An NPC: its identity, the state it last played, its speeds, waypoint counters and delayed reactions.")
        .Fields()
        .Method("Init", &NpcBase::Init, Names{"id", "path"})
        .Method("PlayState", &NpcBase::PlayState, Names{"state", "type"})
        .Method("GetCurState", &NpcBase::GetCurState)
        .Method("SetAnimatorSpeed", &NpcBase::SetAnimatorSpeed, Names{"speed"})
        .Method("ResetAnimatorSpeed", &NpcBase::ResetAnimatorSpeed)
        .Method("ExceptRespTimer",
                [](NpcBase& n, float respTime, lua::Function callback) { n.ExceptRespTimer(respTime, std::move(callback)); },
                Names{"respTime", "callback"})
        .Method("RemoveExceptRespTimer", &NpcBase::RemoveExceptRespTimer)
        .Method("CarryBriefcase", &NpcBase::CarryBriefcase, Names{"carry"})
        .Method("Hat", &NpcBase::Hat)
        .Method("Mask", &NpcBase::Mask)
        .Method("BodyBomb", &NpcBase::BodyBomb)
        .Method("ShootAtPos", &NpcBase::ShootAtPos, Names{"pos"})
        .Method("ShootAtNpc", &NpcBase::ShootAtNpc, Names{"target"})
        .Method("ShootAtCamera", &NpcBase::ShootAtCamera, Names{"target"})
        .Method("SetTexture", &NpcBase::SetTexture, Names{"texture"})
        .Method("DoShoot", &NpcBase::DoShoot, Names{"target", "res"})
        .Method("ResetForReuse", &NpcBase::ResetForReuse)
        .Enum<State>("NpcState", {{"BORN", State::BORN}, {"IDLE", State::IDLE}, {"WALK", State::WALK},
                                  {"RUN", State::RUN}, {"FALLDOWN", State::FALLDOWN}, {"SHOOT", State::SHOOT},
                                  {"BOMB", State::BOMB}, {"SCARED", State::SCARED}, {"ESCAPE", State::ESCAPE}})
        .Enum<NpcBase::NpcType>("NpcType", {{"PERSON", NpcBase::NpcType::PERSON}, {"CARS", NpcBase::NpcType::CARS}})
        .Enum<NpcBase::NpcLocate>("NpcLocate",
                                  {{"TARGET", NpcBase::NpcLocate::TARGET}, {"PASSERBY", NpcBase::NpcLocate::PASSERBY}})
        .Enum<NpcBase::TextureType>("TextureType", {{"DEFAULT", NpcBase::TextureType::DEFAULT},
                                                    {"SPECIAL", NpcBase::TextureType::SPECIAL},
                                                    {"RANDOM", NpcBase::TextureType::RANDOM}});

    // The str constants are static properties with a getter alone, and each read returns a fresh
    // std::string. aimMarker is a method in C++ but a property here, so scripts read it without a
    // call.
    r.Class<NpcPerson, NpcBase>("NpcPerson")
        .Doc("A person: animator states with variants, props on its bones, hit zones, ragdoll, aiming and shooting.")
        .Fields()
        .Property("aimMarker", [](const NpcPerson& p) { return p.aimMarker(); })
        .StaticProperty("strSniper", [] { return std::string(NpcPerson::strSniper); })
        .StaticProperty("strRifle", [] { return std::string(NpcPerson::strRifle); })
        .StaticProperty("strHandgun", [] { return std::string(NpcPerson::strHandgun); })
        .StaticProperty("strBodybomb", [] { return std::string(NpcPerson::strBodybomb); })
        .StaticProperty("strCase", [] { return std::string(NpcPerson::strCase); })
        .StaticProperty("strPhoner", [] { return std::string(NpcPerson::strPhoner); })
        .StaticProperty("strPhonel", [] { return std::string(NpcPerson::strPhonel); })
        .StaticProperty("strFxbomb", [] { return std::string(NpcPerson::strFxbomb); })
        .StaticProperty("strHat", [] { return std::string(NpcPerson::strHat); })
        .StaticProperty("strMask", [] { return std::string(NpcPerson::strMask); });

    r.Class<NpcCars, NpcBase>("NpcCars")
        .Doc("A vehicle: Stop and Run on every animator of it, a looping engine sound, fire and smoke when blown up.")
        // Read as the animators themselves (a script has no use for the references).
        .Property("_animators",
                  [](const NpcCars& c) {
                      // As with the lane's waypoints, each read builds a new list in the order of
                      // _animators, with nothing filtered out. Adding to or removing from it in a
                      // script leaves the vehicle's own animators untouched.
                      std::vector<engine::Animator*> out;
                      for (const auto& a : c._animators) out.push_back(a.get());
                      return out;
                  })
        .Fields()
        .StaticProperty("strFxbomb", [] { return std::string(NpcCars::strFxbomb); })
        .StaticProperty("strFxSmoke", [] { return std::string(NpcCars::strFxSmoke); });

    // No fields or methods of its own are bound, so a script drives an explosive through what
    // NpcBase registered above, such as Init and PlayState.
    r.Class<NpcExplosive, NpcBase>("NpcExplosive")
        .Doc("An explosive prop: its state and the haptic pulse when it blows up. The level script adds it and calls Init.");

    // A hit zone is a Behaviour and not an NpcBase, so the NPC methods above cannot be called on
    // it. A script that gets a zone goes through NpcId to reach the NPC.
    r.Class<NpcInjuryLevel, engine::Behaviour>("NpcInjuryLevel")
        .Doc("A hit zone: Level 1 body and limbs, 2 neck and head; NpcId is the owning NPC's Id.")
        .Fields();

    // Registered on the registry itself, since the enum belongs to no class. The spelling counts:
    // this value is "HandGun", while the person's constant is named strHandgun.
    r.Enum<NpcGunType>("NpcGunType",
                       {{"HandGun", NpcGunType::HandGun}, {"Rifle", NpcGunType::Rifle}, {"Sniper", NpcGunType::Sniper}});
    r.Class<NpcGun, engine::Behaviour>("NpcGun")
        .Doc("A person's gun: its muzzle-flash object Fire (where bullets spawn) and its kind.")
        .Fields()
        .Method("ShowFireEffect", &NpcGun::ShowFireEffect)
        .Method("HideFireEffect", &NpcGun::HideFireEffect);
    // This and the next four types bind no members. What they offer a script is the component type
    // itself, by which it can tell one kind of prop from another.
    r.Class<NpcPhone, engine::Behaviour>("NpcPhone").Doc("Marks a phone prop.");
    r.Class<NpcBriefcase, engine::Behaviour>("NpcBriefcase").Doc("Marks a briefcase prop.");
    r.Class<NpcHat, engine::Behaviour>("NpcHat").Doc("Marks a hat prop.");
    r.Class<NpcMask, engine::Behaviour>("NpcMask").Doc("Marks a mask prop.");
    r.Class<NpcBomb, engine::Behaviour>("NpcBomb").Doc("Marks a body bomb prop.");
}

// The NPC factory and pool, and the levels' record for the run's summary.
void RegisterNpcSystem(lua::Registry& r) {
    using FPS::Scripts::Npc::LevelReport;
    using FPS::Scripts::Npc::NpcSystem;
    // Instance is a getter evaluated on each read, so scripts get the system that exists at that
    // moment instead of one fixed at registration. Objects are parked with PushGameObject and
    // asked for by template path with PopGameObject. ParkedCount narrows its C++ count to int
    // before handing it to the script.
    r.Class<NpcSystem, engine::Behaviour>("NpcSystem")
        .Doc("Creates the NPCs a level describes and parks those taken out of play, per template, for reuse.")
        .StaticProperty("Instance", [] { return NpcSystem::Instance(); })
        .Fields()
        .Method("GenerateNpcByConfig", &NpcSystem::GenerateNpcByConfig, Names{"table"})
        .Method("PushGameObject", &NpcSystem::PushGameObject, Names{"obj"})
        .Method("PopGameObject", &NpcSystem::PopGameObject, Names{"path"})
        .Method("ParkedCount",
                [](const NpcSystem& s, const std::string& path) { return static_cast<int>(s.ParkedCount(path)); },
                Names{"path"});
    // Each lambda asks for LevelReport::Current() when it is called, not when it is registered.
    // The calls therefore reach the report that is current at that moment, and scripts need no
    // report object of their own.
    r.Static("LevelReport")
        .Doc("The levels of this run for its summary: shots, hits, kills and how each level ended.")
        .Static("Begin", [](const std::string& level) { LevelReport::Current().Begin(level); }, Names{"level"})
        .Static("Shot", [](bool hit) { LevelReport::Current().Shot(hit); }, Names{"hit"})
        .Static("Kill", [] { LevelReport::Current().Kill(); })
        .Static("End", [](const std::string& result) { LevelReport::Current().End(result); }, Names{"result"})
        .Static("Summary", [] { return LevelReport::Current().Summary(); });
}

}  // namespace

// The one function here with external linkage; the five helpers sit in the unnamed namespace and
// run through it alone. A new group of types has to be called from here, or scripts never see it.
// The records go in before the level model whose lists hold them.
void RegisterNpcLua(lua::Registry& r) {
    RegisterLevelRecords(r);
    RegisterLevelModel(r);
    RegisterPathAuthoring(r);
    RegisterNpcActors(r);
    RegisterNpcSystem(r);
}
