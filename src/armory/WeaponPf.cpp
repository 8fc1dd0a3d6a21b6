/*
 * Drives the armory's gun model. Init must come first: it collects the animator, viewpoints,
 * renderers and materials that SwitchPart uses to play a part's animation, move the background
 * camera and make the part glow. The glow is a second material over the part's own, its alpha
 * pulsed by an endless tween. The overlays are owned here while renderers and tweens refer to
 * them, so pulses are stopped before overlays are dropped, and OnDestroy gives the renderers their
 * normal materials back.
 */
#include "armory/WeaponPf.h"

#include "assets/GlobalRes.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/Error.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Material.h"
#include "engine/tween/Tweens.h"
#include "launch/UIManager.h"

namespace FPS::Scripts::UI::Armory {

namespace {

constexpr const char* kAllOverlay = "Guns_Action_All/Materials_Upgrade/Guns_g_all";
constexpr const char* kBodyOverlay = "Guns_Action_All/Materials_Upgrade/Guns_g_M14_Body";
constexpr const char* kHandleOverlay = "Guns_Action_All/Materials_Upgrade/Guns_g_M14_Handle";

// The animation state suffix of part index 0 to 6.
constexpr const char* kAnimSuffix[7] = {"_Upgrade_00",     "_Upgrade_Ammo",  "_Upgrade_01",      "_Upgrade_Muzzle",
                                        "_Upgrade_01",     "_Upgrade_Scope", "_Upgrade_Magazine"};

bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

std::string WeaponPf::Who() const { return "WeaponPf '" + gameObject()->name() + "'"; }

void WeaponPf::Init() {
    const std::string who = Who();
    const std::string& root = gameObject()->name();
    // The gun's name is the text between the first and second underscore, or up to the end when
    // there is only one: "Gun_M14_01" gives first 3, second 7 and the name "M14".
    size_t first = root.find('_');
    if (first == std::string::npos)
        throw engine::lua::Error(who + ": the model's name has no \"_\" before the gun's name");
    size_t second = root.find('_', first + 1);
    _weaponName = root.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);

    auto child = [&](const std::string& path) {
        engine::Transform* t = transform()->Find(path);
        if (!t) throw engine::lua::Error(who + ": has no child \"" + path + "\"");
        return t;
    };
    auto* animator = child("Guns_Upgrade")->gameObject()->GetComponent<engine::Animator>();
    if (!animator) throw engine::lua::Error(who + ": \"Guns_Upgrade\" has no Animator");
    _animator = animator;
    engine::Transform* ammo = child("Guns_Upgrade/Ammo");
    _bullets = ammo->gameObject();

    _animList.clear();
    // Entry i is the state of part i; for a gun named "M14", entry 1 is "M14_Upgrade_Ammo".
    for (const char* suffix : kAnimSuffix) _animList.push_back(_weaponName + suffix);

    _cameraInfos.clear();
    engine::Transform* cameras = child("Camera_Guns_All");
    // Child order decides which viewpoint goes with which part: child i serves part i, and child 0
    // the view with no part chosen.
    for (int i = 0; i < cameras->childCount(); ++i) _cameraInfos.emplace_back(cameras->GetChild(i));
    if (_cameraInfos.empty()) throw engine::lua::Error(who + ": \"Camera_Guns_All\" has no viewpoint 0");

    auto overlay = [&](const char* key) {
        auto* m = GlobalRes::Load<engine::Material>(key);
        if (!m) throw engine::lua::Error(who + ": the highlight material \"" + std::string(key) + "\" does not load");
        return m;
    };
    engine::Material* all = overlay(kAllOverlay);
    engine::Material* body = overlay(kBodyOverlay);
    engine::Material* handle = overlay(kHandleOverlay);

    auto rendererOf = [&](const std::string& path) {
        auto* r = child(path)->gameObject()->GetComponent<engine::Renderer>();
        if (!r) throw engine::lua::Error(who + ": \"" + path + "\" has no renderer");
        return r;
    };
    std::vector<engine::Renderer*> cartridges;
    for (int i = 0; i < ammo->childCount(); ++i) {
        auto* r = ammo->GetChild(i)->gameObject()->GetComponent<engine::Renderer>();
        if (!r)
            throw engine::lua::Error(who + ": the cartridge \"" + ammo->GetChild(i)->gameObject()->name() +
                                     "\" has no renderer");
        cartridges.push_back(r);
    }
    // The loop that fills the tables takes renderers.front(), so an empty list must not get past
    // here.
    if (cartridges.empty()) throw engine::lua::Error(who + ": \"Guns_Upgrade/Ammo\" has no cartridges");
    // Body and Grid list the same renderer and differ only in the overlay, so choosing one
    // replaces the glow of the other on that mesh.
    const std::vector<std::pair<WeaponPart, std::pair<std::vector<engine::Renderer*>, engine::Material*>>> parts = {
        {WeaponPart::Ammo, {cartridges, all}},
        {WeaponPart::Body, {{rendererOf("Guns_Upgrade/Body")}, body}},
        {WeaponPart::Muzzle, {{rendererOf("Guns_Upgrade/Muzzle")}, all}},
        {WeaponPart::Grid, {{rendererOf("Guns_Upgrade/Body")}, handle}},
        {WeaponPart::Scope, {{rendererOf("Guns_Upgrade/Scope")}, all}},
        {WeaponPart::Magazine, {{rendererOf("Guns_Upgrade/Magazine")}, all}},
    };
    // The lookups that throw for a missing child, material or renderer are done by now, so such a
    // failure leaves the previous highlight tables in place. Pulses go first because they write to
    // the overlays cleared below.
    StopAllPulses();
    _meshDict.clear();
    _normalMat.clear();
    _selectMat.clear();
    _overlays.clear();
    for (auto& [part, entry] : parts) {
        auto& [renderers, overlayMaterial] = entry;
        // The first renderer's material stands for the whole part: every cartridge is given it
        // when the highlight is removed.
        engine::Material* own = renderers.front()->material();
        _normalMat[part] = {own};
        _selectMat[part] = {own, overlayMaterial};
        auto& list = _meshDict[part];
        for (auto* r : renderers) {
            list.emplace_back(r);
            // Each renderer gets its own copy of the overlay, so pulsing its alpha leaves the
            // loaded material as it was.
            _overlays[part].push_back(std::make_unique<engine::Material>(*overlayMaterial));
        }
    }
    _initialised = true;

    // The camera's parent is at the origin, unrotated and unscaled, so the world pose set here
    // and the local pose the glide tweens are one and the same.
    if (UIManager* ui = UIManager::Instance()) {
        engine::Transform* view = _cameraInfos.front().get();
        engine::Vector3 p = view->position(), e = view->eulerAngles();
        ui->SetBgCameraTransformInfo(p.x, p.y, p.z, e.x, e.y, e.z);
    }
}

void WeaponPf::SwitchPart(int part) {
    const std::string who = Who();
    if (!_initialised) throw engine::lua::Error(who + ": SwitchPart before Init");
    if (part < 0 || part > 6) throw engine::lua::Error(who + ": part " + std::to_string(part) + " is not 0..6");
    // Animation.
    const std::string& state = _animList[static_cast<size_t>(part)];
    // The cartridges are visible only while Ammo is the chosen part; part 0 hides them too.
    if (_bullets) _bullets->SetActive(part == static_cast<int>(WeaponPart::Ammo));
    if (!Blank(state) && _animator) _animator->Play(state);
    // Camera.
    if (part >= viewpointCount())
        throw engine::lua::Error(who + ": part " + std::to_string(part) + " has no viewpoint (there are " +
                                 std::to_string(viewpointCount()) + ")");
    if (UIManager* ui = UIManager::Instance()) {
        engine::Transform* view = _cameraInfos[static_cast<size_t>(part)].get();
        if (!view) throw engine::lua::Error(who + ": the viewpoint of part " + std::to_string(part) + " is gone");
        engine::Vector3 p = view->position(), e = view->eulerAngles();
        ui->BgCameraAnim(p.x, p.y, p.z, e.x, e.y, e.z, CAMERA_SECONDS);
    }
    // Materials: every part back to normal, the pulses stopped, then the chosen part glows.
    for (auto& [each, renderers] : _meshDict)
        for (auto& r : renderers)
            if (r) r->set_materials(_normalMat[each]);
    // Choosing the same part again also ends its old pulse, so two never drive one overlay.
    StopAllPulses();
    // Part 0 highlights nothing; the gun stays in its normal materials.
    if (part == 0) return;
    auto chosen = static_cast<WeaponPart>(part);
    auto& renderers = _meshDict[chosen];
    for (size_t i = 0; i < renderers.size(); ++i) {
        if (!renderers[i]) continue;
        engine::Material* overlay = _overlays[chosen][i].get();
        renderers[i]->set_materials({_selectMat[chosen][0], overlay});
        // Init or the end of this behaviour may destroy the overlay while a tween still exists, so
        // the callback tests a Ref.
        engine::Ref<engine::Material> target(overlay);
        auto pulse = engine::Tweens::To([] { return 0.0f; },
                                        [target](float value) {
                                            if (!target) return;
                                            engine::Color c = target->GetColor("_Color");
                                            // The tween counts on a scale of 0 to 255 and the
                                            // colour takes 0 to 1: 51 becomes 0.2.
                                            c.a = value / 255.0f;
                                            target->SetColor("_Color", c);
                                        },
                                        PULSE_PEAK, PULSE_SECONDS);
        // Minus one loops without end, back and forth, so the pulse never completes by itself and
        // has to be killed.
        pulse->SetLoops(-1, engine::LoopType::Yoyo);
        pulse->SetTarget(overlay);
        _tweenerDict[chosen].push_back(pulse);
    }
}

void WeaponPf::StopAllPulses() {
    for (auto& [part, tweens] : _tweenerDict) {
        for (auto& t : tweens)
            if (t) t->Kill(false);
        tweens.clear();
    }
    _tweenerDict.clear();
}

void WeaponPf::OnDestroy() {
    StopAllPulses();
    // The renderers may outlive this behaviour; they must not keep pointing at its overlays.
    for (auto& [part, renderers] : _meshDict)
        for (auto& r : renderers)
            if (r) r->set_materials(_normalMat[part]);
}

// Gives null for a part outside the list and for a viewpoint that has since been destroyed;
// SwitchPart makes both an error.
engine::Transform* WeaponPf::Viewpoint(int part) const {
    return part >= 0 && part < viewpointCount() ? _cameraInfos[static_cast<size_t>(part)].get() : nullptr;
}

// Entries keep their stored order and may be null where a renderer has been destroyed; the list is
// empty before Init has filled the tables.
std::vector<engine::Renderer*> WeaponPf::RenderersOf(WeaponPart part) const {
    std::vector<engine::Renderer*> out;
    auto it = _meshDict.find(part);
    if (it != _meshDict.end())
        for (auto& r : it->second) out.push_back(r.get());
    return out;
}

// Returns a copy, so the caller's list keeps its tweens after StopAllPulses clears the stored one.
std::vector<std::shared_ptr<engine::Tween>> WeaponPf::PulsesOf(WeaponPart part) const {
    auto it = _tweenerDict.find(part);
    return it == _tweenerDict.end() ? std::vector<std::shared_ptr<engine::Tween>>{} : it->second;
}

}  // namespace FPS::Scripts::UI::Armory
