#pragma once
// The game's UI root on the launcher scene, surviving every scene change: the launch, view and
// background canvases, the background picture and the camera behind the UI, and the views the
// scripts open and close. A view is a template "Assets/FPS/Res/<path>.prefab" whose logic is the
// Lua view module named like the template; opening it instantiates the template on the view
// canvas and gives it a LuaBaseBehaviour bound to that module.
//
// There is one per process: the copy in a launcher scene loaded again removes itself.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/lua/Value.h"

namespace engine {
class GameObject;
class Image;
class Sprite;
class Transform;
}  // namespace engine

class UIManager : public engine::Behaviour {
public:
    static constexpr const char* VIEW_KEY_PREFIX = "Assets/FPS/Res/";
    static constexpr const char* VIEW_KEY_SUFFIX = ".prefab";

    static UIManager* Instance() { return _instance.get(); }

    // Opens the view at `path` unless it is open: instantiates "Assets/FPS/Res/<path>.prefab" on
    // the view canvas, names it after the template ("UI/Panels/HomePanel" -> "HomePanel"), binds
    // its Lua module, calls initPanel with the object and the values of `pams`, then `func` with
    // the object, and records the view. A template that does not load, a module that does not bind
    // or an initialisation that fails is an error naming it; the new object is destroyed again and
    // the view is not recorded, so opening it again retries cleanly.
    void OpenView(const std::string& path, const engine::lua::Table& pams = {}, const engine::lua::Function& func = {});
    // Closes an open view: `func` (without arguments) first, then its tweens are stopped where they
    // stand and its object is destroyed (its Lua destroy runs then). A path that is not open does
    // nothing and `func` is not called.
    void CloseView(const std::string& path, const engine::lua::Function& func = {});
    // Closes every open view in the order they were opened, without callbacks or log lines.
    void CloseAllView();

    // Re-parent a transform, keeping its world pose (the launch canvas also sets scale 1).
    void AddViewToBgCanvas(engine::Transform* transform);
    void AddViewToViewCanvas(engine::Transform* transform);
    void AddViewToLaunchCanvas(engine::Transform* transform);

    // The background camera's world position and Euler angles, at once.
    void SetBgCameraTransformInfo(float px, float py, float pz, float ex, float ey, float ez);
    // Tweens its local position and local rotation over `time` seconds with out-cubic easing,
    // both started together.
    void BgCameraAnim(float px, float py, float pz, float ex, float ey, float ez, float time);
    void SetBgCameraActive(bool active);
    // Shows the sprite in the background picture (the image on "BgCanvas/BgImage").
    void SetBgImage(engine::Sprite* sprite);
    // The ambient light of the views' 3D background: true lights it flat with the grey of
    // FLAT_AMBIENT_COLOR; false takes the ambient light from the skybox again and leaves the
    // stored colour as it is (unused while the skybox lights).
    static constexpr const char* FLAT_AMBIENT_COLOR = "#B4B4B4";
    void SetEnvironmentLightingSetting(bool set);

    // The open views: whether `path` is recorded, its object (null once destroyed elsewhere), and
    // the recorded paths in opening order.
    bool IsOpen(const std::string& path) const;
    engine::GameObject* GetView(const std::string& path) const;
    std::vector<std::string> OpenPaths() const;

    engine::Transform* launchCanvas() const { return _launchCanvas.get(); }
    engine::Transform* viewCanvas() const { return _viewCanvas.get(); }
    engine::Transform* bgCanvas() const { return _bgCanvas.get(); }
    engine::Transform* bgCamera() const { return _bgCamera.get(); }
    bool isPrimary() const { return !_duplicate; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The canvas, or a clear error naming the child the UI root lacks.
    engine::Transform* Required(const engine::Ref<engine::Transform>& canvas, const char* childName) const;
    using ViewEntry = std::pair<std::string, engine::Ref<engine::GameObject>>;
    std::vector<ViewEntry>::iterator Find(const std::string& path);

    static inline engine::Ref<UIManager> _instance;
    // In opening order, as the dictionary of views iterates.
    std::vector<ViewEntry> _uiDict;
    engine::Ref<engine::Transform> _launchCanvas;
    engine::Ref<engine::Transform> _viewCanvas;
    engine::Ref<engine::Transform> _bgCanvas;
    engine::Ref<engine::Transform> _bgCamera;
    engine::Ref<engine::Image> _bgImage;
    bool _duplicate = false;
};
