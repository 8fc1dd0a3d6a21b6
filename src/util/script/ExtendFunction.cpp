/*
 * Static helpers that wrap the engine's tweens, asset loading, physics and file writing, together
 * with the text parsing and checks these need. The unnamed namespace does the parsing and
 * validation, and the public functions turn its outcome into a return value or an exception. Text
 * without the outer brackets is answered with a zero vector, while bracketed text with bad
 * contents throws. The shorter LoadRes overloads fill in defaults and end in the five-argument
 * one. The class keeps nothing between calls, so the only order that matters is inside each
 * function.
 */
#include "util/script/ExtendFunction.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "assets/AssetService.h"
#include "assets/GlobalRes.h"
#include "assets/Service.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/inspect/ShotLog.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tweens.h"
#include "util/FileStaticAPI.h"

using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// The whole piece has to be a number: "1.5x" stops the parse before the end and throws, as does a
// piece that is empty after trimming. The message counts components from 1, so index 0 is reported
// as component 1.
float ParseComponent(std::string_view piece, std::string_view text, int index) {
    std::string_view s = Trim(piece);
    // std::from_chars accepts a leading minus but no plus, and skips no blanks, hence the trimming
    // and this step.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    float value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        throw std::invalid_argument("vector text \"" + std::string(text) + "\": component " + std::to_string(index + 1) +
                                    " (\"" + std::string(piece) + "\") is not a number");
    return value;
}

// The first `count` components of bracketed vector text, or nothing for unbracketed text.
template <size_t N>
bool ParseVector(std::string_view text, float (&out)[N]) {
    // The text is not trimmed first, so a blank before "(" or after ")" already makes it count as
    // unbracketed.
    if (text.empty() || text.front() != '(' || text.back() != ')') return false;
    std::string inner;
    inner.reserve(text.size());
    // Brackets are dropped wherever they stand, so "((1,2),3)" reads as 1, 2, 3.
    for (char c : text)
        if (c != '(' && c != ')') inner += c;
    // The pieces are views into `inner`, which must stay unchanged while they are in use. Empty
    // pieces are kept: "(1,,3)" gives three, and the second then throws in ParseComponent instead
    // of shifting 3 into its place.
    std::vector<std::string_view> pieces;
    std::string_view rest = inner;
    for (;;) {
        size_t comma = rest.find(',');
        pieces.push_back(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    if (pieces.size() < N)
        throw std::invalid_argument("vector text \"" + std::string(text) + "\" has " + std::to_string(pieces.size()) +
                                    " component(s), " + std::to_string(N) + " are needed");
    // A throw here can leave `out` partly filled; the callers pass a local array, so the half-read
    // values are lost with it.
    for (size_t i = 0; i < N; ++i) out[i] = ParseComponent(pieces[i], text, static_cast<int>(i));
    return true;
}

// The engine's vector text form, one decimal per component: "(1.0, 2.5, -3.0)".
std::string VectorText(Vector3 v) {
    // Very large components can need more than 96 characters; snprintf then cuts the text short
    // and still terminates it.
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
    return buf;
}

// A file stem of a level configuration: no folder part, so the write stays in its folder.
void CheckStem(const char* what, const std::string& fileName) {
    // Both slash kinds are refused on every platform. A NUL is refused too, since it would end the
    // path early in a C file call and drop the extension.
    bool bad = fileName.empty() || fileName == "." || fileName == ".." ||
               fileName.find_first_of("/\\") != std::string::npos || fileName.find('\0') != std::string::npos;
    if (bad) throw std::invalid_argument(std::string(what) + ": \"" + fileName + "\" is not a file name (no folders)");
}

// Turns the writer's false result into an exception that names the calling function and the path.
void WriteLevelFile(const char* what, const std::string& path, const std::string& text) {
    if (!Framework::Utilities::FileStaticAPI::Write(path, text))
        throw std::runtime_error(std::string(what) + ": cannot write \"" + path + "\"");
}

}  // namespace

std::shared_ptr<engine::PathTween> ExtendFunction::TweenPath(Transform* target, std::vector<Vector3> waypoints,
                                                             float duration, Transform* lookAt, int pathType,
                                                             int resolution) {
    // Checked before the cast below, so no value outside the three path types reaches the tween.
    if (pathType < 0 || pathType > 2)
        throw std::invalid_argument("TweenPath: path type " + std::to_string(pathType) +
                                    " is none of 0 (linear), 1 (Catmull-Rom), 2 (cubic Bezier)");
    if (resolution < 1) resolution = 1;
    auto tween = engine::Tweens::Path(target, std::move(waypoints), duration, static_cast<engine::PathType>(pathType),
                                      resolution);
    tween->SetPathMode(engine::PathMode::Full3D).SetLookAt(lookAt);
    return tween;
}

std::shared_ptr<engine::PathTween> ExtendFunction::TweenPath(Transform* target, std::vector<Vector3> waypoints,
                                                             float duration, int loops,
                                                             std::function<void(int)> onWaypoint) {
    auto tween = engine::Tweens::Path(target, std::move(waypoints), duration, engine::PathType::CatmullRom, 10);
    tween->SetPathMode(engine::PathMode::Full3D)
        .SetLookAhead(0)
        .SetLoops(loops, engine::LoopType::Restart)
        .SetEase(engine::Ease::Linear);
    // An empty function is not registered, so a caller may leave the callback out.
    if (onWaypoint) tween->OnWaypointChange(std::move(onWaypoint));
    return tween;
}

void ExtendFunction::TweenTo(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                             float duration) {
    // The tween's handle is dropped here, so the caller has nothing to stop or change it with.
    engine::Tweens::To(std::move(getter), std::move(setter), endValue, duration)->SetClock(engine::TweenClock::Unscaled);
}

engine::GameObject* ExtendFunction::LoadRes(const std::string& key) {
    return LoadRes(key, nullptr, Vector3::zero(), Vector3::zero(), Vector3::one());
}

// The default position is a world position: the new object lands at the world origin, not at its
// parent.
engine::GameObject* ExtendFunction::LoadRes(const std::string& key, Transform* parent) {
    return LoadRes(key, parent, Vector3::zero(), Vector3::zero(), Vector3::one());
}

engine::GameObject* ExtendFunction::LoadRes(const std::string& key, Transform* parent, Vector3 position) {
    return LoadRes(key, parent, position, Vector3::zero(), Vector3::one());
}

engine::GameObject* ExtendFunction::LoadRes(const std::string& key, Transform* parent, Vector3 position,
                                            Vector3 eulerAngles, Vector3 scale) {
    engine::GameObject* go = GlobalRes::Instantiate<engine::GameObject>(key);
    Transform* t = go->transform();
    // The parent comes first because attaching with the world pose kept recomputes the local
    // values. Set afterwards, position and angles hold in world space, and the scale is exactly
    // the given local one, multiplied by the parent's.
    if (parent) t->SetParent(parent, true);
    t->set_position(position);
    t->set_eulerAngles(eulerAngles);
    t->set_localScale(scale);
    return go;
}

Vector3 ExtendFunction::String2Vector3(std::string_view text) {
    float v[3];
    if (!ParseVector(text, v)) return Vector3::zero();
    return Vector3(v[0], v[1], v[2]);
}

Vector2 ExtendFunction::String2Vector2(std::string_view text) {
    float v[2];
    if (!ParseVector(text, v)) return Vector2::zero();
    return Vector2(v[0], v[1]);
}

bool ExtendFunction::FileExist(const std::string& filePath) {
    // With the error code, a failing lookup such as a denied folder gives false instead of
    // throwing.
    std::error_code ec;
    return !filePath.empty() && std::filesystem::is_regular_file(filePath, ec);
}

bool ExtendFunction::HasRemoteLuaUpdate(const std::string& filePath) {
    return Framework::Service::ASSET().HasPatchLuaUpdate() && FileExist(filePath);
}

// Each dot is replaced, an extension's included: "a.lua" becomes "a/lua".
std::string ExtendFunction::PatchPathParse(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c == '.') c = '/';
    return out;
}

std::vector<Vector3> ExtendFunction::GetNpcEscapePath(Vector3 curPos, const engine::lua::Table& table, int wayIndex) {
    long long length = table.Length();
    engine::Log::Info(">>>>>>>>> GetNpcEscapePath >>> curPos:" + VectorText(curPos) + ", table:" + std::to_string(length) +
                      ", wayIndex:" + std::to_string(wayIndex));
    std::vector<Vector3> path;
    path.reserve(3);
    path.push_back(curPos);
    // Lua counts from 1, so the waypoint reached last sits at wayIndex + 1 and the next one at
    // wayIndex + 2. With five waypoints and wayIndex 1 the path is `curPos` and waypoints 3, 4 and
    // 5; with wayIndex 4 it is `curPos` alone. The sum is made in long long so that a large index
    // cannot overflow.
    for (long long i = 1; i <= length; ++i)
        if (i >= static_cast<long long>(wayIndex) + 2) path.push_back(table.Get<Vector3>(i));
    engine::Log::Info("+++++ GetNpcEscapePath >> pathList:" + std::to_string(path.size()));
    return path;
}

void ExtendFunction::WriteConfig(const std::string& fileName, const std::string& configJson) {
    // The check must come before the path is joined, because the stem goes into it unchanged.
    CheckStem("WriteConfig", fileName);
    WriteLevelFile("WriteConfig", std::string(LEVEL_CONFIG_FOLDER) + fileName + ".json", configJson);
}

void ExtendFunction::WriteConfigLua(const std::string& fileName, const std::string& configLua) {
    CheckStem("WriteConfigLua", fileName);
    WriteLevelFile("WriteConfigLua", std::string(LEVEL_CONFIG_LUA_FOLDER) + fileName + ".txt", configLua);
}

std::vector<engine::RaycastHit> ExtendFunction::RaycastAll(const engine::Ray& ray) {
    std::vector<engine::RaycastHit> hits = engine::Physics::RaycastAll(ray, RAYCAST_ALL_DISTANCE);
    if (!hits.empty()) SortNearestFirst(hits);
    // The game's shots are cast here: kept for the map of the snapshots and the inspector.
    std::vector<engine::Vector3> points;
    // The points are copied after the sort, so they are recorded nearest first, and `hits` stays
    // whole for the caller. A ray that meets nothing is recorded too, with an empty list.
    points.reserve(hits.size());
    for (const engine::RaycastHit& h : hits) points.push_back(h.point);
    engine::ShotLog::Record(ray, std::move(points));
    return hits;
}
