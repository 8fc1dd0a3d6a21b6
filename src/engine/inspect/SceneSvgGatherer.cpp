#include "engine/inspect/SceneSvgGatherer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// A UI object (a rect transform under a canvas) as a box where it lies on the screen, shown
// when the object is active and no canvas group above has faded it out.
void GatherBox(const GameObject& go, const RectTransform& rect, bool active, SceneSvgScene& scene) {
    auto onScreen = RectTransformUtility::GetScreenRect(rect);
    if (!onScreen) return;
    const auto* group = go.GetComponentInParent<CanvasGroup>();
    bool shown = active && (!group || group->EffectiveAlpha() > 0);
    const Text* text = go.GetComponent<Text>();
    scene.boxes.push_back({go.name(), *onScreen, shown, text != nullptr, text ? text->text : std::string(),
                           text ? text->fontSize : 0});
}

}  // namespace

// Whether components of a type are colliders or cameras (or the transform a rect transform),
// found once per type: most components are neither, and a failed cast walks the whole class tree.
const SceneSvgGatherer::Kinds& SceneSvgGatherer::KindsOf(const Component& c) {
    const std::type_info* type = &typeid(c);
    KindSlot& slot = kindSlots_[(reinterpret_cast<uintptr_t>(type) >> 4) % kindSlots_.size()];
    if (slot.type == type) return *slot.kinds;
    auto [it, fresh] = kinds_.try_emplace(type);
    if (fresh)
        it->second = {dynamic_cast<const Collider*>(&c) != nullptr, dynamic_cast<const Camera*>(&c) != nullptr,
                      dynamic_cast<const RectTransform*>(&c) != nullptr};
    slot = {type, &it->second};
    return it->second;
}

// Any other object as a point of the map, with its colliders in the world and its camera's view.
void SceneSvgGatherer::GatherPoint(const GameObject& go, const Transform& t, bool active) {
    SceneSvgScene& scene = *scene_;
    Vector3 p = t.position();
    const std::string& name = go.name();
    scene.points.push_back({scene.pointNames.size(), name.size(), p.x, p.z, active});
    scene.pointNames += name;
    const Camera* camera = nullptr;
    for (const auto& component : go.components()) {
        if (component->IsDead()) continue;
        const Kinds& kinds = KindsOf(*component);
        if (!kinds.collider && !kinds.camera) continue;
        // The kinds tell what the component is: a cast needs no search of the class tree.
        if (kinds.collider) {
            const auto* c = static_cast<const Collider*>(component.get());
            // Only colliders in the world have bounds; the others are an empty box at the object.
            if (!c->isActiveAndEnabled()) continue;
            Bounds b = c->bounds();
            if (b.extents == Vector3::zero()) continue;
            scene.colliders.push_back({go.name(), b.min().x, b.min().z, b.max().x, b.max().z, c->isTrigger()});
        } else if (!camera) {
            camera = static_cast<const Camera*>(component.get());
        }
    }
    if (!camera || !camera->isActiveAndEnabled()) return;
    Vector3 f = t.forward();
    float flat = std::sqrt(f.x * f.x + f.z * f.z);
    if (flat <= 1e-3f) return;  // looking straight up or down: no direction on the ground
    float aspect = camera->aspect();
    float halfV = camera->fieldOfView * 0.5f * 3.14159265f / 180.0f;
    scene.cameras.push_back({go.name(), p.x, p.z, f.x / flat, f.z / flat, std::atan(std::tan(halfV) * aspect),
                             camera->orthographicSize * aspect, camera->farClipPlane, camera->orthographic});
}

void SceneSvgGatherer::GatherObject(const GameObject& go, bool active) {
    const Transform* t = go.transform();
    const auto* rect = KindsOf(*t).rect ? dynamic_cast<const RectTransform*>(t) : nullptr;
    if (rect && go.GetComponentInParent<Canvas>()) GatherBox(go, *rect, active, *scene_);
    else GatherPoint(go, *t, active);
}

void SceneSvgGatherer::Begin(const Engine& engine, long long frame) {
    Cancel();
    engine_ = &engine;
    scene_ = std::make_shared<SceneSvgScene>();
    info_ = SceneSvgInfo(frame, engine.time);
    pending_.clear();
    lastSlice_ = 0;
    kinds_.clear();
    kindSlots_.fill({});
    // About the size of the last picture: the lists rarely grow (and copy) under way.
    scene_->points.reserve(lastPoints_ + lastPoints_ / 8);
    scene_->colliders.reserve(lastColliders_ + lastColliders_ / 8);
    scene_->pointNames.reserve(lastNames_ + lastNames_ / 8);
    for (Scene* loaded : engine.loadedScenes()) {
        scene_->scenes += (scene_->scenes.empty() ? "" : ", ") + loaded->name();
        for (GameObject* root : loaded->GetRootGameObjects()) pending_.push_back({root, nullptr, Pending::kUnknown, root});
    }
    // Gathered from the back: the first root first.
    std::reverse(pending_.begin(), pending_.end());
    keptUpTo_ = pending_.size();
    if (extras_) extras_->Begin(engine);
}

void SceneSvgGatherer::Cancel() {
    engine_ = nullptr;
    pending_.clear();
    keptUpTo_ = 0;
    scene_.reset();
    info_ = {};
}

// The game runs before the next slice: what is still listed is kept by reference, and what was
// known of the listing parents may change.
void SceneSvgGatherer::KeepPending() {
    for (size_t i = keptUpTo_; i < pending_.size(); ++i) {
        pending_[i].kept = pending_[i].object;
        pending_[i].parentActive = Pending::kUnknown;
    }
    keptUpTo_ = pending_.size();
}

std::optional<SceneSvgGathered> SceneSvgGatherer::Continue(long long frame, Clock::time_point deadline,
                                                           size_t maxObjects, Clock::time_point (*now)()) {
    lastSlice_ = 0;
    if (!engine_) return std::nullopt;
    // Gathered in one go, nothing can change under way: no clock to read.
    const bool timed = deadline != Clock::time_point::max();
    while (!pending_.empty()) {
        if (lastSlice_ > 0 && (lastSlice_ >= maxObjects || (timed && now() >= deadline))) {
            KeepPending();
            return std::nullopt;
        }
        Pending next = std::move(pending_.back());
        pending_.pop_back();
        keptUpTo_ = std::min(keptUpTo_, pending_.size());
        // Destroyed, or moved since it was listed: its new parent lists it, if that one is still to come.
        if (next.kept.destroyed() || next.object->Parent() != next.listedBy) continue;
        const GameObject& go = *next.object;
        const bool active = next.parentActive == Pending::kUnknown ? go.activeInHierarchy()
                                                                   : next.parentActive == Pending::kActive && go.activeSelf();
        ++lastSlice_;
        GatherObject(go, active);
        if (extras_) extras_->Object(go, active, info_);
        const auto& children = go.children();
        const auto listed = active ? Pending::kActive : Pending::kInactive;
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            if (!(*child)->IsDead()) pending_.push_back({child->get(), &go, listed, {}});
    }
    return Finish(frame);
}

std::optional<SceneSvgGathered> SceneSvgGatherer::Finish(long long frame) {
    scene_->screenW = std::max(1, Screen::width());
    scene_->screenH = std::max(1, Screen::height());
    lastPoints_ = scene_->points.size();
    lastColliders_ = scene_->colliders.size();
    lastNames_ = scene_->pointNames.size();
    info_.completedAtFrame = frame;
    info_.completedAtGameTime = engine_->time;
    if (extras_) extras_->End(info_);
    SceneSvgGathered done{std::move(scene_), std::move(info_)};
    Cancel();
    return done;
}

SceneSvgGathered SceneSvgGatherer::Gather(const Engine& engine, long long frame, SceneSvgExtras* extras) {
    SceneSvgGatherer gatherer(extras);
    gatherer.Begin(engine, frame);
    for (;;)
        if (auto done = gatherer.Continue(frame, Clock::time_point::max())) return std::move(*done);
}

}  // namespace engine
