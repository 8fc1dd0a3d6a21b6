#pragma once
// Where the game hears from (usually on the main camera). AudioListener.volume scales every
// source that does not ignore it; AudioListener.pause holds every source that does not ignore
// it. Both belong to the current engine.
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Behaviour {
public:
    static float volume();
    static void set_volume(float v);  // clamped to 0..1
    static bool pause();
    static void set_pause(bool p);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
