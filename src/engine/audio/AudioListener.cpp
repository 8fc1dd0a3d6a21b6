/*
 * Keeps the listener's volume and pause in the current AudioSystem, shared by all listeners, and
 * enters or removes each listener there as it is enabled or disabled.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"

namespace engine {

float AudioListener::volume() { return AudioSystem::Current().listenerVolume; }
void AudioListener::set_volume(float v) {
    // Non-finite input becomes 0; clamp alone would let NaN through.
    AudioSystem::Current().listenerVolume = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
}
bool AudioListener::pause() { return AudioSystem::Current().listenerPause; }
void AudioListener::set_pause(bool p) { AudioSystem::Current().listenerPause = p; }

void AudioListener::OnEnable() { AudioSystem::Current().AddListener(this); }
void AudioListener::OnDisable() { AudioSystem::Current().RemoveListener(this); }

}  // namespace engine
