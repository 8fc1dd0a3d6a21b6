#pragma once
// The gun shown behind the armory screen. When the player picks one of its upgradeable parts it
// plays that part's presentation animation, glides the UI manager's background camera to the
// viewpoint authored for the part, and makes the part glow with a pulsing highlight.
//
// The model below its root (named "<prefix>_<gun name>[_...]"):
//   Guns_Upgrade            the Animator, with the states "<gun>_Upgrade_00", "_Upgrade_Ammo",
//                           "_Upgrade_01" (body and grip), "_Upgrade_Muzzle", "_Upgrade_Scope",
//                           "_Upgrade_Magazine"
//   Guns_Upgrade/Ammo       a group whose direct children are the cartridges, each with a renderer
//   Guns_Upgrade/Body, Muzzle, Scope, Magazine   one renderer each (the grip is the body's)
//   Camera_Guns_All         its direct children are the viewpoints of part 0 (the whole gun) to 6
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "armory/ArmoryEnums.h"
#include "engine/core/Component.h"
#include "engine/resources/Material.h"
#include "engine/tween/Tween.h"

namespace engine {
class Animator;
class GameObject;
class Renderer;
class Transform;
}  // namespace engine

namespace FPS::Scripts::UI::Armory {

class WeaponPf : public engine::Behaviour {
public:
    using WeaponPart = GameEnum::WeaponPart;

    template <class V>
    void Fields(V&) {}

    // Seconds the camera takes to reach a part's viewpoint, and the highlight's pulse.
    static constexpr float CAMERA_SECONDS = 0.6f;
    static constexpr float PULSE_SECONDS = 0.5f;
    static constexpr float PULSE_PEAK = 150.0f;  // of 255: the overlay's opacity swings 0 .. ~0.59

    // Finds the model's parts, builds the animation and material tables and puts the background
    // camera at viewpoint 0. An error to the script, naming what is missing, when the model is
    // not as described above.
    void Init();
    // Shows part index 0 (the whole gun) to 6: plays its animation, moves the camera to its
    // viewpoint and makes it glow (0 glows nothing). Another index is an error.
    void SwitchPart(int part);

    const std::string& weaponName() const { return _weaponName; }
    const std::vector<std::string>& animList() const { return _animList; }
    engine::Transform* Viewpoint(int part) const;
    int viewpointCount() const { return static_cast<int>(_cameraInfos.size()); }
    // The renderers of a part, and the highlight tweens running on them.
    std::vector<engine::Renderer*> RenderersOf(WeaponPart part) const;
    std::vector<std::shared_ptr<engine::Tween>> PulsesOf(WeaponPart part) const;

protected:
    void OnDestroy() override;

private:
    std::string Who() const;
    void StopAllPulses();

    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::GameObject> _bullets;
    std::string _weaponName;
    std::vector<std::string> _animList;
    std::vector<engine::Ref<engine::Transform>> _cameraInfos;
    std::map<WeaponPart, std::vector<engine::Ref<engine::Renderer>>> _meshDict;
    std::map<WeaponPart, std::vector<engine::Material*>> _normalMat;
    std::map<WeaponPart, std::vector<engine::Material*>> _selectMat;
    std::map<WeaponPart, std::vector<std::shared_ptr<engine::Tween>>> _tweenerDict;
    // Each renderer's own copy of its part's overlay, so that one pulse never shows on another
    // part or in the shared overlay asset. By part, in renderer order.
    std::map<WeaponPart, std::vector<std::unique_ptr<engine::Material>>> _overlays;
    bool _initialised = false;
};

}  // namespace FPS::Scripts::UI::Armory
