// Audio for scripts: sources with their clip, playback and 3D settings, and the listener.
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/lua/Binder.h"

namespace engine {

using lua::Names;

// Declares the audio types to the script registry: the clip type, the roll-off enum, then the
// source and listener with their chained members. RegisterAudioModule hands this function over
// under the name "audio". Properties bind the C++ getters and setters directly, so a volume set by
// a script passes the same clamp as one set in C++.
void RegisterAudioLua(lua::Registry& r) {
    using S = AudioSource;
    // The clip's own members (length, samples, ...) are registered with the asset types.
    r.Class<AudioClip, Object>("AudioClip");
    // Scripts see only the names paired here, so a new enumerator needs its own pair.
    r.Enum<AudioRolloffMode>("AudioRolloffMode", {{"Logarithmic", AudioRolloffMode::Logarithmic},
                                                  {"Linear", AudioRolloffMode::Linear},
                                                  {"Custom", AudioRolloffMode::Custom}});
    // PlayClipAtPoint and PlayOneShot are each bound twice through lambdas, because a function
    // pointer carries no default arguments. The shorter form leaves the volume to the C++ default:
    // PlayOneShot(c) plays at a scale of 1.
    r.Class<S, Behaviour>("AudioSource")
        .Fields()
        .Doc("Nothing is played to a device; time advances on the game clock at the end of each frame.")
        .Static("PlayClipAtPoint", [](AudioClip* c, Vector3 p) { return S::PlayClipAtPoint(c, p); }, Names{"clip", "position"})
        .Static("PlayClipAtPoint", [](AudioClip* c, Vector3 p, float v) { return S::PlayClipAtPoint(c, p, v); },
                Names{"clip", "position", "volume"})
        .Property("clip", &S::clip, &S::set_clip)
        .Property("isPlaying", &S::isPlaying)
        .Property("time", &S::time, &S::set_time)
        .Property("timeSamples", &S::timeSamples, &S::set_timeSamples)
        .Property("volume", &S::volume, &S::set_volume)
        .Property("pitch", &S::pitch, &S::set_pitch)
        .Property("spatialBlend", &S::spatialBlend, &S::set_spatialBlend)
        .Property("minDistance", &S::minDistance, &S::set_minDistance)
        .Property("maxDistance", &S::maxDistance, &S::set_maxDistance)
        .Method("Play", &S::Play)
        .Method("PlayDelayed", &S::PlayDelayed, Names{"delay"})
        .Method("PlayOneShot", [](S& s, AudioClip* c) { s.PlayOneShot(c); }, Names{"clip"})
        .Method("PlayOneShot", [](S& s, AudioClip* c, float v) { s.PlayOneShot(c, v); }, Names{"clip", "volumeScale"})
        .Method("Stop", &S::Stop)
        .Method("Pause", &S::Pause)
        .Method("UnPause", &S::UnPause);
    // These accessors are static, so scripts use them on the class, with no listener instance.
    r.Class<AudioListener, Behaviour>("AudioListener")
        .StaticProperty("volume", &AudioListener::volume, &AudioListener::set_volume)
        .StaticProperty("pause", &AudioListener::pause, &AudioListener::set_pause);
}

}  // namespace engine
