#pragma once
// The audio of one engine and its pass in the frame's end-of-frame slot: every enabled source
// advances by the frame's game time; the listeners, the listener volume and pause.
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class AudioSource;
class AudioListener;

class AudioSystem {
public:
    static constexpr FrameSlot kSlot = FrameSlot::EndOfFrame;
    static AudioSystem& Current();

    explicit AudioSystem(Engine& engine);
    void OnFrameSlot();

    void Add(AudioSource* s);
    void Remove(AudioSource* s);
    void AddListener(AudioListener* l);
    void RemoveListener(AudioListener* l);
    // The first enabled listener, or null.
    AudioListener* listener() const;

    float listenerVolume = 1;
    bool listenerPause = false;

private:
    Engine& engine_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioListener>> listeners_;
};

}  // namespace engine
