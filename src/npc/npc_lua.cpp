// Levels and NPCs as the scripts see them: the level model with its records (read and written
// by the level scripts), and reading a level, which joins the script helpers' table.
#include <string>

#include "engine/lua/Binder.h"
#include "npc/NpcModule.h"
#include "npc/level/LevelFiles.h"
#include "npc/level/LevelModel.h"
#include "npc/path/TfObj.h"

namespace lua = engine::lua;
using lua::Names;
using namespace FPS::Scripts::Model::Level;

namespace {

// Runs before RegisterLevelModel, so the record types are registered ahead of the level. Fields
// are bound by member pointer, so renaming one in its struct stops the build here. The quoted name
// beside it is what scripts use, and nothing checks it against the field.
void RegisterLevelRecords(lua::Registry& r) {
    // The enum goes in under its full dotted name, unlike the classes below, which use bare names.
    // Its values are listed by hand: a new enumerator gets no script name until it is added to
    // this list.
    r.Enum<FPS::Scripts::NpcPath::ItemType>(
        "FPS.Scripts.NpcPath.ItemType",
        {{"Static", FPS::Scripts::NpcPath::ItemType::Static}, {"Explosive", FPS::Scripts::NpcPath::ItemType::Explosive}});

    // Values pass straight through: the binding compares neither startTime with endTime nor the
    // shoot fields with eventType, so the event holds whatever a script writes.
    r.Class<NpcEvent>("NpcEvent")
        .Doc("One scripted event of an NPC.")
        .Constructor()
        .Property("eventType", &NpcEvent::eventType)
        .Property("subType", &NpcEvent::subType)
        .Property("briefcase", &NpcEvent::briefcase)
        .Property("startTime", &NpcEvent::startTime)
        .Property("endTime", &NpcEvent::endTime)
        .Property("pathComponentIndex", &NpcEvent::pathComponentIndex)
        .Property("movePath", &NpcEvent::movePath)
        .Property("shootDirType", &NpcEvent::shootDirType)
        .Property("shootPos", &NpcEvent::shootPos)
        .Property("shootNpcId", &NpcEvent::shootNpcId)
        .Property("shootAble", &NpcEvent::shootAble);

    // The control points and the two tangent lists are three separate properties; a script that
    // changes one leaves the other two as they were.
    r.Class<PathComponent>("PathComponent")
        .Doc("One spline segment of an NPC's movement.")
        .Constructor()
        .Property("position", &PathComponent::position)
        .Property("eulerAngles", &PathComponent::eulerAngles)
        .Property("scale", &PathComponent::scale)
        .Property("loop", &PathComponent::loop)
        .Property("segments", &PathComponent::segments)
        .Property("controlPoints", &PathComponent::controlPoints)
        .Property("backwardTangentPoints", &PathComponent::backwardTangentPoints)
        .Property("forwardTangentPoints", &PathComponent::forwardTangentPoints);

    r.Class<NpcConfig>("NpcConfig")
        .Doc("One NPC of a level.")
        .Constructor()
        .Property("npcId", &NpcConfig::npcId)
        .Property("resPath", &NpcConfig::resPath)
        .Property("textureType", &NpcConfig::textureType)
        .Property("texturePath", &NpcConfig::texturePath)
        .Property("type", &NpcConfig::type)
        .Property("locate", &NpcConfig::locate)
        .Property("gameOverTime", &NpcConfig::gameOverTime)
        .Property("hp", &NpcConfig::hp)
        .Property("hat", &NpcConfig::hat)
        .Property("mask", &NpcConfig::mask)
        .Property("bomb", &NpcConfig::bomb)
        .Property("dieover", &NpcConfig::dieover)
        .Property("deathAct", &NpcConfig::deathAct)
        .Property("bulletPathId", &NpcConfig::bulletPathId)
        .Property("position", &NpcConfig::position)
        .Property("eulerAngles", &NpcConfig::eulerAngles)
        .Property("scale", &NpcConfig::scale)
        .Property("totalMovePath", &NpcConfig::totalMovePath)
        .Property("events", &NpcConfig::events)
        .Property("exceptEvents", &NpcConfig::exceptEvents)
        .Property("pathComponentArr", &NpcConfig::pathComponentArr)
        .Property("color", &NpcConfig::color);

    // These nine names are the keys TfObj::Export and TfObj::ExportLua write for a lane, from
    // resPath to points. If one is renamed on either side the other has to follow, or an exported
    // lane no longer fits the record.
    r.Class<TfConfig>("TfConfig")
        .Doc("One traffic-flow lane: its car and the lane's pose.")
        .Constructor()
        .Property("resPath", &TfConfig::resPath)
        .Property("color", &TfConfig::color)
        .Property("carPosition", &TfConfig::carPosition)
        .Property("carEulerAngles", &TfConfig::carEulerAngles)
        .Property("carScale", &TfConfig::carScale)
        .Property("tfPosition", &TfConfig::tfPosition)
        .Property("tfEulerAngles", &TfConfig::tfEulerAngles)
        .Property("tfScale", &TfConfig::tfScale)
        .Property("points", &TfConfig::points);

    r.Class<ItemConfig>("ItemConfig")
        .Doc("One item placed in a level.")
        .Constructor()
        .Property("itemId", &ItemConfig::itemId)
        .Property("resPath", &ItemConfig::resPath)
        .Property("type", &ItemConfig::type)
        .Property("position", &ItemConfig::position)
        .Property("eulerAngles", &ItemConfig::eulerAngles)
        .Property("scale", &ItemConfig::scale)
        .Property("radius", &ItemConfig::radius);

    // Setting exceptPath does not run Parse. After changing it a script must call Parse, or
    // exceptPathV3 keeps its earlier content.
    r.Class<ExceptEvent>("ExceptEvent")
        .Doc("An NPC's reaction to an unexpected event; Parse derives exceptPathV3 from exceptPath.")
        .Constructor()
        .Property("respTime", &ExceptEvent::respTime)
        .Property("type", &ExceptEvent::type)
        .Property("escapeTime", &ExceptEvent::escapeTime)
        .Property("exceptPath", &ExceptEvent::exceptPath)
        .Property("exceptPathV3", &ExceptEvent::exceptPathV3)
        .Method("Parse", &ExceptEvent::Parse);
}

// Parse goes through a lambda instead of a member pointer, which fixes the script signature at one
// JSON string and drops anything the C++ method might return; a script therefore reads the outcome
// from the model itself.
void RegisterLevelModel(lua::Registry& r) {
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

    // ReadConfig is bound by its address, which works only while that name has a single overload
    // here; a second one would call for a cast or a lambda. ParseConfig already has a lambda,
    // which gives scripts one string parameter and hands the result back.
    r.Static("ExtendFunction")
        .Static("ReadConfig", &ReadConfig, Names{"fileName"})
        .Static("ParseConfig", [](const std::string& config) { return ParseConfig(config); }, Names{"config"});
}

// The lane authoring objects, for the authoring tools.
void RegisterPathAuthoring(lua::Registry& r) {
    using FPS::Scripts::NpcPath::ImportObj;
    using FPS::Scripts::NpcPath::TfObj;
    // Only rayColor is bound as a field. hasCar, car and pathObjs have getters alone: the first
    // two change through AddCar and RemoveCar, which keep them in step, and pathObjs through the
    // drawing pass. There is no Constructor entry, unlike the records above, and tfRes is not
    // exposed, so a script cannot supply the car template through this binding.
    r.Class<TfObj, engine::Behaviour>("TfObj")
        .Doc("A traffic-flow lane being authored: waypoints under Points, a sample car under Res, and its export.")
        .Property("rayColor", &TfObj::rayColor)
        .Property("hasCar", [](const TfObj& t) { return t.hasCar; })
        .Property("car", [](const TfObj& t) { return t.car.get(); })
        .Property("pathObjs",
                  [](const TfObj& t) {
                      // Unwraps the refs into raw pointers in a fresh vector, so a script that
                      // alters the result leaves pathObjs alone. Entries are not filtered, so
                      // order and length match pathObjs; before the first OnDrawGizmos the result
                      // is empty.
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
    r.Class<ImportObj, engine::Behaviour>("ImportObj")
        .Doc("Holds a level configuration text asset for the authoring tools.")
        .Property("LevelConfig", [](const ImportObj& i) { return i.LevelConfig.get(); })
        .Method("Import", &ImportObj::Import)
        .Method("Clear", &ImportObj::Clear);
}

}  // namespace

// The three steps above have internal linkage and are reached through this function alone; they
// share one registry, records ahead of the model.
void RegisterNpcLua(lua::Registry& r) {
    RegisterLevelRecords(r);
    RegisterLevelModel(r);
    RegisterPathAuthoring(r);
}
