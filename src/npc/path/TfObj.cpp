/*
 * Keeps a traffic lane as child objects and turns it into gizmo lines or export text. AddPoint and
 * AddCar change the hierarchy directly, but the waypoint list pathObjs is rebuilt only by
 * OnDrawGizmos. Export and ExportLua take the poses live from the hierarchy and the waypoints from
 * pathObjs, so a point added since the last drawing is absent from their text.
 */
#include "npc/path/TfObj.h"

#include <cctype>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Transform.h"
#include "engine/render/Gizmos.h"
#include "engine/resources/Addressables.h"

namespace FPS::Scripts::NpcPath {

using engine::Transform;
using engine::Vector3;

namespace {

// Seven significant digits hide float noise: 0.1f prints as 0.1, and 12345678 as 1.234568E+07 once
// the exponent letter is raised. Negative zero is written as plain 0.
std::string Coordinate(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    std::string text(buf);
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));  // 1E-05
    return text == "-0" ? "0" : text;
}

}  // namespace

std::string WaypointText(Vector3 p) {
    return "(" + Coordinate(p.x) + "," + Coordinate(p.y) + "," + Coordinate(p.z) + ")";
}

Transform* TfObj::Points() { return transform()->Find("Points"); }
Transform* TfObj::Res() { return transform()->Find("Res"); }

void TfObj::OnDrawGizmos() {
    engine::Gizmos::set_color(rayColor);
    // Both lists are emptied before the early return, so a lane without Points exports no
    // waypoints instead of those of an earlier drawing.
    theArray.clear();
    pathObjs.clear();
    Transform* points = Points();
    if (!points) return;
    for (Transform* t : points->gameObject()->GetComponentsInChildren<Transform>(false)) {
        theArray.emplace_back(t);
        // The search can return the Points object itself, which is no waypoint; deeper descendants
        // of it do count as waypoints.
        if (t != transform() && t != points) pathObjs.emplace_back(t);
    }
    Transform* previous = nullptr;
    for (const auto& ref : pathObjs) {
        Transform* point = ref.get();
        // A destroyed waypoint is skipped without resetting previous, so if the second of three is
        // gone one line joins the first to the third.
        if (!point) continue;
        engine::Gizmos::DrawWireSphere(point->position(), 0.5f);
        if (previous) engine::Gizmos::DrawLine(previous->position(), point->position());
        previous = point;
    }
}

// With three children present the new one is Point_3, placed at the world position of the last.
// The position is set after parenting, so the pose of Points does not shift it.
Transform* TfObj::AddPoint() {
    Transform* points = Points();
    if (!points) {
        points = engine::GameObject::Create("Points")->transform();
        points->SetParent(transform(), false);
    }
    const int index = points->childCount();
    Vector3 at = index > 0 ? points->GetChild(index - 1)->position() : Vector3::zero();
    Transform* point = engine::GameObject::Create("Point_" + std::to_string(index))->transform();
    point->SetParent(points, true);
    point->set_position(at);
    point->set_eulerAngles(Vector3::zero());
    point->set_localScale(Vector3::one());
    return point;
}

Transform* TfObj::AddCar() {
    if (!tfRes) return nullptr;
    Transform* res = Res();
    if (!res) {
        res = engine::GameObject::Create("Res")->transform();
        res->SetParent(transform(), false);
    }
    engine::GameObject* made = engine::Instantiate(tfRes.get(), res);
    // CurrentPoses looks the car up as Res/Car_0, so this name and that path must change together.
    made->set_name("Car_0");
    Transform* points = Points();
    made->transform()->set_position(points && points->childCount() > 0 ? points->GetChild(0)->position() : Vector3::zero());
    car = engine::Ref<engine::GameObject>(made);
    hasCar = true;
    return made->transform();
}

// Destruction is immediate, so an export straight afterwards no longer sees this car. The flag and
// ref are cleared even if the car was already gone.
void TfObj::RemoveCar() {
    if (engine::GameObject* c = car.get()) engine::Object::DestroyImmediate(c);
    car = {};
    hasCar = false;
}

// Scans the catalog for the first location whose internalId equals the template's file. Before
// Addressables is initialised the key is empty, and so is the exported resPath.
std::string TfObj::CarKey() const {
    const std::string file = tfRes.file();
    if (file.empty() || !engine::Addressables::IsInitialized()) return "";
    for (const auto& location : engine::Addressables::Catalog().locations())
        if (location->internalId == file) return location->primaryKey;
    return "";
}

// Without a car the exports still get all six poses, with zero position and angles and a scale of
// one. Positions and angles are in world space, scales are local.
std::vector<TfObj::NamedPose> TfObj::CurrentPoses() {
    Vector3 carPosition = Vector3::zero(), carEulerAngles = Vector3::zero(), carScale = Vector3::one();
    if (Transform* carPose = transform()->Find("Res/Car_0")) {
        carPosition = carPose->position();
        carEulerAngles = carPose->eulerAngles();
        carScale = carPose->localScale();
    }
    return {{"tfPosition", transform()->position()}, {"tfEulerAngles", transform()->eulerAngles()},
            {"tfScale", transform()->localScale()}, {"carPosition", carPosition},
            {"carEulerAngles", carEulerAngles}, {"carScale", carScale}};
}

// The first flag places commas correctly even when dead refs are skipped. Two points give
// ["(1,2,3)","(4,5,6)"] for Export and {Vector3(1,2,3),Vector3(4,5,6)} for ExportLua.
std::string TfObj::PointsText(const char* open, const char* before, const char* after, const char* close) {
    std::string text = open;
    bool first = true;
    for (const auto& ref : pathObjs) {
        if (!ref) continue;
        if (!first) text += ",";
        first = false;
        text += before + WaypointText(ref->position()) + after;
    }
    text += close;
    engine::Log::Info("++++ GetMovePathByIndex ++++ pathJson:" + text);
    return text;
}

std::string TfObj::Export() {
    std::string text = "{";
    text += "\"resPath\":\"" + CarKey() + "\",";
    text += "\"color\":\"#" + engine::Color::ToHtmlStringRGBA(rayColor) + "\",";
    // Each pose may end in a comma because the points entry always follows.
    for (const NamedPose& pose : CurrentPoses())
        text += std::string("\"") + pose.name + "\":\"" + engine::ToString(pose.value) + "\",";
    text += "\"points\":" + PointsText("[", "\"", "\"", "]");
    text += "}";
    return text;
}

std::string TfObj::ExportLua() {
    std::string text = "\n\t{";
    text += "\t\tresPath=\"" + CarKey() + "\",";
    text += "\t\tcolor=\"#" + engine::Color::ToHtmlStringRGBA(rayColor) + "\",";
    for (const NamedPose& pose : CurrentPoses())
        text += std::string("\t\t") + pose.name + " = Vector3" + engine::ToString(pose.value) + ",\n";
    text += "\t\tpoints=" + PointsText("{", "Vector3", "", "}");
    text += "}";
    return text;
}

}  // namespace FPS::Scripts::NpcPath
