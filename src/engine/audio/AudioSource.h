#pragma once
// A sound source on a scene object. Nothing reaches a device: the source keeps exactly the state
// a player would (its clip, whether and where it plays, its one-shot sounds, its volume, pitch
// and 3D settings), advancing on the game clock, so tests can tell that "the engine sound
// stops when the car idles".
//
// Playback time advances in the frame's end-of-frame slot by the frame's game time times the
// pitch (docs/audio.md): a clip that does not loop stops at its end (time back to 0), a looping
// one wraps. One-shot sounds play over the clip, each once, and end by themselves.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/resources/AssetRef.h"
#include "engine/resources/AudioClip.h"

namespace engine {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

class AudioSource : public Behaviour {
public:
    AudioClip* clip() const { return clip_.get(); }
    // A different clip stops what the source was playing.
    void set_clip(AudioClip* c);

    bool playOnAwake = true;
    bool loop = false;
    bool mute = false;
    bool ignoreListenerPause = false;
    bool ignoreListenerVolume = false;
    int priority = 128;
    float panStereo = 0;
    float dopplerLevel = 1;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

    float volume() const { return volume_; }
    void set_volume(float v);  // clamped to 0..1
    float pitch() const { return pitch_; }
    void set_pitch(float p);  // clamped to -3..3
    float spatialBlend() const { return spatialBlend_; }
    void set_spatialBlend(float b);  // 0 is 2D, 1 fully 3D; clamped
    float minDistance() const { return minDistance_; }
    void set_minDistance(float d);
    float maxDistance() const { return maxDistance_; }
    void set_maxDistance(float d);

    // Plays the clip from its start (also when it plays or is paused already); a stopped source
    // starts from `time` if that was set. Without a clip nothing plays; a disabled source or one
    // on an inactive object warns and stays silent.
    void Play();
    // Plays after `delay` seconds of game time.
    void PlayDelayed(float delay);
    // Plays `clip` once over whatever plays, at `volumeScale` times the source's volume.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);
    // Stops the clip and every one-shot sound; time back to 0.
    void Stop();
    void Pause();
    void UnPause();

    // The clip or a one-shot sound is playing (or waiting for its delay); also while paused by
    // AudioListener.pause.
    bool isPlaying() const;
    // Seconds into the clip; set within 0..length.
    float time() const { return static_cast<float>(time_); }
    void set_time(float t);
    int timeSamples() const;
    void set_timeSamples(int samples);
    // One-shot sounds still playing.
    int oneShotCount() const { return static_cast<int>(oneShots_.size()); }
    bool isPaused() const { return paused_; }

    // The loudness a listener hears: volume (0 when muted), times the listener volume, times the
    // distance roll-off blended in by spatialBlend. 0 without an enabled listener.
    float audibleVolume() const;
    // The roll-off at `distance` alone (1 within minDistance).
    float RolloffAt(float distance) const;

    // Plays `clip` at `position` on a new object "One shot audio", destroyed when it ends.
    static AudioSource* PlayClipAtPoint(AudioClip* clip, Vector3 position, float volume = 1.0f);

    // Moves playback on by `dt` seconds of game time (the audio pass calls it).
    void Advance(float dt);

    template <class V>
    void Fields(V& v) {
        v("clip", clip_);
        v("playOnAwake", playOnAwake);
        v("loop", loop);
        v("mute", mute);
        v("volume", volume_);
        v("pitch", pitch_);
        v("spatialBlend", spatialBlend_);
        v("rolloffMode", rolloffMode);
        v("minDistance", minDistance_);
        v("maxDistance", maxDistance_);
        v("priority", priority);
        v("panStereo", panStereo);
        v("dopplerLevel", dopplerLevel);
        v("ignoreListenerPause", ignoreListenerPause);
        v("ignoreListenerVolume", ignoreListenerVolume);
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    struct OneShot {
        Ref<AudioClip> clip;
        float volumeScale;
        double time;
    };
    bool CanPlay(const char* call);

    AssetRef<AudioClip> clip_;
    float volume_ = 1, pitch_ = 1, spatialBlend_ = 0, minDistance_ = 1, maxDistance_ = 500;
    bool playing_ = false;
    bool paused_ = false;
    double time_ = 0;
    double delay_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
