#pragma once
// The animators of one engine and their pass in the frame's animation slot: every enabled
// animator on an active object is updated with the frame's game time, in the order they were
// enabled. Animators enabled during the pass are first updated in the next frame.
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class Animator;

class AnimationSystem {
public:
    static constexpr FrameSlot kSlot = FrameSlot::Animation;
    static AnimationSystem& Current();

    explicit AnimationSystem(Engine& engine);
    void OnFrameSlot();

    void Add(Animator* a);
    void Remove(Animator* a);
    // Animators the pass updates (enabled, on active objects).
    size_t count() const;

private:
    Engine& engine_;
    std::vector<Ref<Animator>> animators_;
    bool stepping_ = false;
    bool holes_ = false;
};

}  // namespace engine
