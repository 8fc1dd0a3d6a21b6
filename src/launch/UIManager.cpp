/*
 * Holds the one live UI root and the list of views open on it. Awake runs first: it finds the
 * canvases and the camera among the root's children, and the methods that need them later fetch
 * them through Required, which throws for a missing one. OpenView and CloseView look a path up
 * with Find. A view enters the list only after its script and the caller's callback have
 * succeeded, and leaves it before its object is destroyed.
 */
#include "launch/UIManager.h"

#include <algorithm>
#include <stdexcept>

#include "assets/GlobalRes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSettings.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "launch/LaunchReport.h"
#include "launch/LuaBaseBehaviour.h"

using engine::GameObject;
using engine::Log;
using engine::Transform;
using engine::Vector3;

namespace {

// "Assets/FPS/Res/UI/Panels/HomePanel.prefab" -> "HomePanel".
std::string ViewName(const std::string& key) {
    size_t slash = key.rfind('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = key.rfind('.');
    // A dot before the last slash belongs to a folder: in "a.b/Home" the dot is at 1 and the name
    // starts at 4, so the end moves to 8 and the result is "Home".
    if (dot == std::string::npos || dot < start) dot = key.size();
    return key.substr(start, dot - start);
}

std::string Describe(const engine::lua::Table& pams) { return pams.valid() ? "table" : "null"; }

}  // namespace

void UIManager::Awake() {
    // The copy returns before it touches _instance or looks up children, and _duplicate keeps its
    // later OnDestroy from clearing the live root.
    if (Instance() && Instance() != this) {
        _duplicate = true;
        Log::Info("UIManager: a UI root is already running; the new launcher scene's copy is removed");
        Destroy(gameObject());
        return;
    }
    _instance = this;
    Transform* root = transform();
    _launchCanvas = root->Find("LaunchCanvas");
    _viewCanvas = root->Find("ViewCanvas");
    _bgCanvas = root->Find("BgCanvas");
    _bgCamera = root->Find("BgCamera");
    if (_bgCanvas)
        if (Transform* image = _bgCanvas->Find("BgImage")) _bgImage = image->gameObject()->GetComponent<engine::Image>();
    // A missing child is only logged here, so the root still starts; the exception comes when a
    // method first needs that child.
    for (auto [canvas, name] : {std::pair{&_launchCanvas, "LaunchCanvas"}, std::pair{&_viewCanvas, "ViewCanvas"},
                                std::pair{&_bgCanvas, "BgCanvas"}, std::pair{&_bgCamera, "BgCamera"}})
        if (!*canvas) Log::Error(std::string("UIManager: the UI root '") + root->name() + "' has no child '" + name + "'");
    DontDestroyOnLoad(gameObject());
}

void UIManager::OnDestroy() {
    if (!_duplicate && Instance() == this) _instance = nullptr;
}

Transform* UIManager::Required(const engine::Ref<Transform>& canvas, const char* childName) const {
    if (!canvas) throw std::runtime_error(std::string("UIManager: the UI root has no child '") + childName + "'");
    return canvas.get();
}

std::vector<UIManager::ViewEntry>::iterator UIManager::Find(const std::string& path) {
    return std::find_if(_uiDict.begin(), _uiDict.end(), [&](const ViewEntry& e) { return e.first == path; });
}

void UIManager::OpenView(const std::string& path, const engine::lua::Table& pams, const engine::lua::Function& func) {
    Log::Info(">>> UIManager >> OpenView > path:" + path);
    // The path alone decides: an entry whose object was destroyed elsewhere still counts as open
    // until CloseView or CloseAllView drops it.
    if (Find(path) != _uiDict.end()) return;
    std::string key = std::string(VIEW_KEY_PREFIX) + path + VIEW_KEY_SUFFIX;
    std::string name = ViewName(key);
    // Fetched before the template is instantiated, so a missing canvas throws while there is no
    // object to clean up.
    Transform* canvas = Required(_viewCanvas, "ViewCanvas");
    Log::Info(">>> UIManager >> OpenView > path:" + path + ", pams:" + Describe(pams) + ", name:" + name +
              ", UIRoot:" + canvas->name());
    GameObject* view = GlobalRes::Instantiate<GameObject>(key, canvas);
    // Must precede AddTo, which finds the Lua module by the object's name.
    view->set_name(name);
    try {
        LuaBaseBehaviour* behaviour = LuaBaseBehaviour::AddTo(view);
        behaviour->Init(pams);
        if (func) func.Call(view);
    } catch (...) {
        // A view that did not open leaves nothing behind.
        engine::Object::DestroyImmediate(view);
        throw;
    }
    // Recorded last, so if A's initPanel opens B, the list reads B, A.
    _uiDict.emplace_back(path, view);
    LaunchReport::Current().viewsOpened.push_back(path);
}

void UIManager::CloseView(const std::string& path, const engine::lua::Function& func) {
    Log::Info(">>> UIManager >> CloseView > path:" + path);
    auto it = Find(path);
    if (it == _uiDict.end()) return;
    if (func) func.Call();
    it = Find(path);  // the callback may have changed the views
    if (it == _uiDict.end()) return;
    engine::Ref<GameObject> view = it->second;
    // The reference was copied first because erasing invalidates the iterator. With the entry gone
    // the path can be opened again at once, though the old object may last until the end of the
    // frame.
    _uiDict.erase(it);
    if (!view) return;
    engine::Tweens::Kill(view->transform(), false);
    if (auto* behaviour = view->GetComponent<LuaBaseBehaviour>()) behaviour->Close();
    else engine::Object::Destroy(view.get());
}

void UIManager::CloseAllView() {
    // The list is emptied before the loop, so scripts that open or close views meanwhile cannot
    // disturb the iteration.
    std::vector<ViewEntry> views = std::move(_uiDict);
    _uiDict.clear();
    for (auto& [path, view] : views) {
        if (!view) continue;
        engine::Tweens::Kill(view->transform(), false);
        if (auto* behaviour = view->GetComponent<LuaBaseBehaviour>()) behaviour->Close();
        else engine::Object::Destroy(view.get());
    }
}

void UIManager::AddViewToBgCanvas(Transform* transform) {
    if (transform) transform->SetParent(Required(_bgCanvas, "BgCanvas"), true);
}

void UIManager::AddViewToViewCanvas(Transform* transform) {
    if (transform) transform->SetParent(Required(_viewCanvas, "ViewCanvas"), true);
}

void UIManager::AddViewToLaunchCanvas(Transform* transform) {
    if (!transform) return;
    transform->SetParent(Required(_launchCanvas, "LaunchCanvas"), true);
    // Keeping the world pose rewrites the local scale: under a canvas scaled 0.5, a view of scale
    // 1 would get 2. Setting it to 1 lets the view follow the canvas.
    transform->set_localScale(Vector3::one());
}

void UIManager::SetBgCameraTransformInfo(float px, float py, float pz, float ex, float ey, float ez) {
    Transform* camera = Required(_bgCamera, "BgCamera");
    camera->SetPositionAndRotation(Vector3(px, py, pz), engine::Quaternion::Euler(Vector3(ex, ey, ez)));
}

// Targets are local to the UI root, while SetBgCameraTransformInfo takes world values; the same
// numbers give the same pose only while the root is at the origin, unrotated and at scale 1.
void UIManager::BgCameraAnim(float px, float py, float pz, float ex, float ey, float ez, float time) {
    Transform* camera = Required(_bgCamera, "BgCamera");
    engine::Tweens::LocalMove(camera, Vector3(px, py, pz), time)->SetEase(engine::Ease::OutCubic);
    engine::Tweens::LocalRotate(camera, Vector3(ex, ey, ez), time)->SetEase(engine::Ease::OutCubic);
}

void UIManager::SetBgImage(engine::Sprite* sprite) {
    if (!_bgImage) throw std::runtime_error("UIManager: the UI root has no image on 'BgCanvas/BgImage'");
    _bgImage->set_sprite(sprite);
}

void UIManager::SetEnvironmentLightingSetting(bool set) {
    auto& render = engine::RenderSettings::Current();
    if (!set) {
        render.ambientMode = engine::AmbientMode::Skybox;
        return;
    }
    render.ambientMode = engine::AmbientMode::Flat;
    // Parsed at the first call with true and then reused; B4 is 180 of 255, about 0.71 per
    // channel.
    static const engine::Color flat = engine::Color::ParseHtmlString(FLAT_AMBIENT_COLOR).value();
    render.ambientSkyColor = flat;
}

void UIManager::SetBgCameraActive(bool active) { Required(_bgCamera, "BgCamera")->gameObject()->SetActive(active); }

bool UIManager::IsOpen(const std::string& path) const {
    return std::any_of(_uiDict.begin(), _uiDict.end(), [&](const ViewEntry& e) { return e.first == path; });
}

// Null means either that the path is not recorded or that its object is gone; IsOpen tells the two
// apart.
GameObject* UIManager::GetView(const std::string& path) const {
    for (const auto& [p, view] : _uiDict)
        if (p == path) return view.get();
    return nullptr;
}

// Returns a copy, so a caller can close views while walking through it.
std::vector<std::string> UIManager::OpenPaths() const {
    std::vector<std::string> out;
    for (const auto& e : _uiDict) out.push_back(e.first);
    return out;
}
