#pragma once
// The authoring object of one traffic-flow lane: a child "Points" whose children are the
// waypoints (Point_0, Point_1, ...) and a child "Res" holding a sample car "Car_0". It draws the
// lane in the gizmo pass, adds waypoints and the car, and exports the lane as one entry of a
// level's "trafficFlow" list, in JSON or in Lua table syntax.
//
// The exports read the waypoints the last drawing found: run the gizmo pass first.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/resources/AssetRef.h"
#include "engine/resources/TextAsset.h"

namespace FPS::Scripts::NpcPath {

class TfObj : public engine::Behaviour {
public:
    engine::AssetRef<engine::GameObject> tfRes;  // the sample car's template
    engine::Color rayColor = engine::Color::yellow();
    std::vector<engine::Ref<engine::Transform>> pathObjs;  // waypoints, refreshed by each drawing
    bool hasCar = false;
    std::vector<engine::Ref<engine::Transform>> theArray;  // scratch: "Points" and what is below it
    engine::Ref<engine::GameObject> car;

    template <class V>
    void Fields(V& v) {
        v("tfRes", tfRes);
        v("rayColor", rayColor);
        v("hasCar", hasCar);
        v("car", car);
    }

    void OnDrawGizmos() override;

    bool HasCar() const { return hasCar; }
    // A waypoint where the last one is (the origin for the first), named after its index.
    engine::Transform* AddPoint();
    // The sample car from tfRes at the first waypoint; nothing without a template.
    engine::Transform* AddCar();
    void RemoveCar();

    // The lane as a JSON object of the level format. "resPath" is the car template's
    // addressable key, quoted ("" when the lane has no template or the template has no key).
    std::string Export();
    // The same lane as a Lua table entry for the Lua level configurations.
    std::string ExportLua();

    // The car template's addressable key, or "" (looked up in the addressable catalog by the
    // template's content file).
    std::string CarKey() const;

private:
    engine::Transform* Points();
    engine::Transform* Res();
    // The lane pose, then the car pose, in export order: name and value.
    struct NamedPose {
        const char* name;
        engine::Vector3 value;
    };
    std::vector<NamedPose> CurrentPoses();
    // The waypoints, each as `before` + waypoint text + `after`, joined by "," inside open/close;
    // logged as the exports log them.
    std::string PointsText(const char* open, const char* before, const char* after, const char* close);
};

// Holds a level configuration text asset for the authoring tools; Import and Clear do nothing.
class ImportObj : public engine::Behaviour {
public:
    engine::AssetRef<engine::TextAsset> LevelConfig;

    template <class V>
    void Fields(V& v) {
        v("LevelConfig", LevelConfig);
    }

    void Import() {}
    void Clear() {}
};

// A waypoint in the exports: "(x,y,z)", each coordinate with up to seven significant digits.
std::string WaypointText(engine::Vector3 p);

}  // namespace FPS::Scripts::NpcPath
