#pragma once
// A level as its JSON document describes it: identity and scene settings, the NPCs with their
// poses, props, scripted events and spline paths, traffic-flow lanes and placed items. Plain
// data: the level scripts read (and may change) it; the core only carries most of its values.
//
// Each record declares its fields once, in reading order (`Fields`), and the parse, the text
// form and the script binding all walk that one declaration. Parsing is all or nothing: any
// value that does not read throws a LevelError naming the level, the place in the document and
// the key, and no model is handed out. Texts and arrays that are absent stay null (nullopt).
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "config/JObjectExtentions.h"
#include "engine/math/Vector.h"

namespace FPS::Scripts::NpcPath {

// What a placed item is: scenery, or something a shot sets off. Distinct from the
// configuration's item kinds (coins, diamonds, guns).
enum class ItemType : int32_t { Static = 0, Explosive = 1 };

}  // namespace FPS::Scripts::NpcPath

namespace FPS::Scripts::Model::Level {

using Configs::JObject;
using Text = std::optional<std::string>;
using Vectors = std::optional<std::vector<engine::Vector3>>;
using VectorTexts = std::optional<std::vector<std::string>>;
template <class R>
using Records = std::optional<std::vector<std::shared_ptr<R>>>;

// A level document that does not read: `where` is "npcList[2].events[0].subType" and the like.
class LevelError : public std::runtime_error {
public:
    LevelError(const std::string& level, const std::string& where, const std::string& reason);
    const std::string& level() const { return level_; }
    const std::string& where() const { return where_; }

private:
    std::string level_, where_;
};

// Marks an array the document must have; `Fields` declares it with Required(member). Whoever
// walks the declaration without caring (the script binding) reads and writes the member itself
// through get and set.
template <class T>
struct RequiredField {
    using value_type = T;
    T& field;
    const T& get() const { return field; }
    void set(T v) const { field = std::move(v); }
};
template <class T>
RequiredField<T> Required(T& field) {
    return {field};
}

// One scripted event of an NPC (also the shape of its unexpected-event list).
struct NpcEvent {
    int32_t eventType = 0;
    int32_t subType = -1;  // -1: the state picks a variant at random
    bool briefcase = false;
    float startTime = 0;
    float endTime = 0;
    int32_t pathComponentIndex = 0;
    VectorTexts movePath;  // waypoints as vector text
    int32_t shootDirType = 0;
    Text shootPos;  // vector text
    int32_t shootNpcId = 0;
    bool shootAble = false;

    template <class V>
    void Fields(V& v) {
        v("eventType", eventType);
        v("subType", subType);
        v("briefcase", briefcase);
        v("startTime", startTime);
        v("endTime", endTime);
        v("pathComponentIndex", pathComponentIndex);
        v("movePath", movePath);
        v("shootDirType", shootDirType);
        v("shootPos", shootPos);
        v("shootNpcId", shootNpcId);
        v("shootAble", shootAble);
    }
};

// One spline segment of an NPC's movement, laid out as a Bézier spline object: its pose, loop
// flag, segment count and three parallel point lists.
struct PathComponent {
    // Fills this fresh record from one object of a level document.
    void Parse(const JObject& obj);

    engine::Vector3 position;
    engine::Vector3 eulerAngles;
    engine::Vector3 scale;
    bool loop = false;
    int32_t segments = 0;
    Vectors controlPoints;
    Vectors backwardTangentPoints;
    Vectors forwardTangentPoints;

    template <class V>
    void Fields(V& v) {
        v("position", position);
        v("eulerAngles", eulerAngles);
        v("scale", scale);
        v("loop", loop);
        v("segments", segments);
        v("controlPoints", Required(controlPoints));
        v("backwardTangentPoints", Required(backwardTangentPoints));
        v("forwardTangentPoints", Required(forwardTangentPoints));
    }
};

// One NPC of the level.
struct NpcConfig {
    // Fills this fresh record from one object of a level document.
    void Parse(const JObject& obj);

    int32_t npcId = 0;
    Text resPath;
    int32_t textureType = 0;  // TextureType
    Text texturePath;
    int32_t type = 0;    // NpcType: 0 a person; anything else is a vehicle
    int32_t locate = 0;  // NpcLocate
    float gameOverTime = 0;
    int32_t hp = 0;
    bool hat = false;
    bool mask = false;
    bool bomb = false;
    bool dieover = true;
    int32_t deathAct = -1;  // -1: the NPC picks its death
    int32_t bulletPathId = 0;
    engine::Vector3 position;
    engine::Vector3 eulerAngles;
    engine::Vector3 scale;  // zero when absent, not one: every level gives it
    Vectors totalMovePath;
    Records<NpcEvent> events;
    Records<NpcEvent> exceptEvents;
    Records<PathComponent> pathComponentArr;
    Text color;

    template <class V>
    void Fields(V& v) {
        v("npcId", npcId);
        v("resPath", resPath);
        v("textureType", textureType);
        v("texturePath", texturePath);
        v("type", type);
        v("locate", locate);
        v("gameOverTime", gameOverTime);
        v("hp", hp);
        v("hat", hat);
        v("mask", mask);
        v("bomb", bomb);
        v("dieover", dieover);
        v("deathAct", deathAct);
        v("bulletPathId", bulletPathId);
        v("position", position);
        v("eulerAngles", eulerAngles);
        v("scale", scale);
        v("totalMovePath", Required(totalMovePath));
        v("events", Required(events));
        v("exceptEvents", exceptEvents);
        v("pathComponentArr", Required(pathComponentArr));
        v("color", color);
    }
};

// One traffic-flow lane: its car and the lane object's pose, as the lane authoring tool exports.
struct TfConfig {
    // Fills this fresh record from one object of a level document.
    void Parse(const JObject& obj);

    Text resPath;
    Text color;  // "#RRGGBBAA"
    engine::Vector3 carPosition;
    engine::Vector3 carEulerAngles;
    engine::Vector3 carScale;
    engine::Vector3 tfPosition;
    engine::Vector3 tfEulerAngles;
    engine::Vector3 tfScale;
    Vectors points;

    template <class V>
    void Fields(V& v) {
        v("resPath", resPath);
        v("color", color);
        v("carPosition", carPosition);
        v("carEulerAngles", carEulerAngles);
        v("carScale", carScale);
        v("tfPosition", tfPosition);
        v("tfEulerAngles", tfEulerAngles);
        v("tfScale", tfScale);
        v("points", Required(points));
    }
};

// One item placed in the level.
struct ItemConfig {
    // Fills this fresh record from one object of a level document.
    void Parse(const JObject& obj);

    int32_t itemId = 0;
    Text resPath;
    NpcPath::ItemType type = NpcPath::ItemType::Static;
    engine::Vector3 position;
    engine::Vector3 eulerAngles;
    engine::Vector3 scale;
    float radius = 0;

    template <class V>
    void Fields(V& v) {
        v("itemId", itemId);
        v("resPath", resPath);
        v("type", type);
        v("position", position);
        v("eulerAngles", eulerAngles);
        v("scale", scale);
        v("radius", radius);
    }
};

// An NPC's reaction to an unexpected event, filled by the scripts.
struct ExceptEvent {
    int32_t respTime = 0;  // delay before the NPC reacts
    int32_t type = 0;
    int32_t escapeTime = 0;
    VectorTexts exceptPath;
    std::vector<engine::Vector3> exceptPathV3;  // derived by Parse

    // Derives exceptPathV3 from exceptPath; throws LevelError when there is no exceptPath or a
    // waypoint text does not read.
    void Parse();
};

// The level.
class LevelModel {
public:
    Text levelNumber;  // key "levelSN"
    Text levelName;
    int32_t cameraSN = 0;
    Text plotDesc;
    int32_t mapId = 0;
    Text mapResPath;
    Text haloResPath;
    float gameTime = 0;
    engine::Vector2 zoomFov{59.936f, -0.777f};
    engine::Vector3 windDir;
    float windSpeed = 0;
    int32_t dayOrNight = 0;  // DayOrNightType: 0 DAY, 1 DUSK, 2 NIGHT
    int32_t weather = 0;
    bool targetEndResult = false;
    engine::Vector3 playerPosition;
    engine::Vector3 playerRotate;
    bool trafficFlowOpen = false;
    bool carSoundOpen = false;
    bool talkSoundOpen = false;
    Records<TfConfig> trafficFlow;  // read only when trafficFlowOpen
    Records<NpcConfig> npcList;
    Records<ItemConfig> itemList;

    // The scalar and vector settings, "levelSN" to "talkSoundOpen"; the lists are read by Parse.
    template <class V>
    void Fields(V& v) {
        v("levelSN", levelNumber);
        v("levelName", levelName);
        v("cameraSN", cameraSN);
        v("plotDesc", plotDesc);
        v("mapId", mapId);
        v("mapResPath", mapResPath);
        v("haloResPath", haloResPath);
        v("gameTime", gameTime);
        v("zoomFov", zoomFov);
        v("windDir", windDir);
        v("windSpeed", windSpeed);
        v("dayOrNight", dayOrNight);
        v("weather", weather);
        v("targetEndResult", targetEndResult);
        v("playerPosition", playerPosition);
        v("playerRotate", playerRotate);
        v("trafficFlowOpen", trafficFlowOpen);
        v("carSoundOpen", carSoundOpen);
        v("talkSoundOpen", talkSoundOpen);
    }

    // Fills this (fresh) model from the whole JSON text of a level. `source` names the document
    // in errors (the level's file stem; text from elsewhere is "level text"). On failure this
    // model is left as it was.
    void Parse(std::string_view json, const std::string& source = "");
};

}  // namespace FPS::Scripts::Model::Level
