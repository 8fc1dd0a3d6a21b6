/*
 * Keeps the list of enabled animators and updates them once per frame. Animator adds itself in
 * OnEnable and removes itself in OnDisable, and both can happen inside the pass, because updates
 * run event handlers. The list therefore never shrinks while stepping_ is set: removed entries
 * become empty slots, and holes_ asks for a sweep afterwards.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/EngineLocal.h"

namespace engine {

AnimationSystem& AnimationSystem::Current() { return EngineLocal<AnimationSystem>(); }

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) {}

void AnimationSystem::Add(Animator* a) {
    for (auto& r : animators_)
        if (r.get() == a) return;
    animators_.push_back(Ref<Animator>(a));
}

void AnimationSystem::Remove(Animator* a) {
    for (auto& r : animators_)
        if (r.get() == a) {
            // Erasing here during a pass would shift later animators under the running index, and
            // one of them would miss its update.
            r.reset();
            holes_ = true;
        }
    if (!stepping_ && holes_) {
        std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
        holes_ = false;
    }
}

size_t AnimationSystem::count() const {
    return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& r) {
        return r && r->isActiveAndEnabled();
    }));
}

void AnimationSystem::OnFrameSlot() {
    const float dt = engine_.deltaTime;
    stepping_ = true;
    // By index over the animators present when the pass began: one enabled by a handler waits.
    const size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i].get();
        if (!a) {
            holes_ = true;
            continue;
        }
        if (a->isActiveAndEnabled()) a->Update(dt);
    }
    stepping_ = false;
    if (holes_) {
        std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
        holes_ = false;
    }
}

}  // namespace engine
