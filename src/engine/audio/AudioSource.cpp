/*
 * Models playback as plain state: a clip position, a delay, playing and paused flags, and a list
 * of one-shots. Play and PlayOneShot set that state up, Advance moves it by game time, and
 * audibleVolume derives loudness on request from the source, the listener and their distance.
 * Enabling adds the source to the current AudioSystem and disabling removes it, so the playback
 * calls refuse to start anything on a disabled source.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

std::string OwnerName(const Component& c) { return c.gameObject() ? c.gameObject()->name() : std::string("?"); }

}  // namespace

void AudioSource::set_clip(AudioClip* c) {
    // Assigning the clip already set must not interrupt it. One-shots hold their own clip
    // reference and play on through a change.
    if (c == clip_.get()) return;
    clip_ = AssetRef<AudioClip>(c);
    playing_ = paused_ = false;
    time_ = delay_ = 0;
}

void AudioSource::set_volume(float v) { volume_ = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f); }
// Non-finite pitch falls back to normal speed, not to 0, which would freeze the clip.
void AudioSource::set_pitch(float p) { pitch_ = std::clamp(std::isfinite(p) ? p : 1.0f, -3.0f, 3.0f); }
void AudioSource::set_spatialBlend(float b) { spatialBlend_ = std::clamp(std::isfinite(b) ? b : 0.0f, 0.0f, 1.0f); }
void AudioSource::set_minDistance(float d) { minDistance_ = std::max(0.0f, std::isfinite(d) ? d : 0.0f); }
void AudioSource::set_maxDistance(float d) { maxDistance_ = std::max(0.0f, std::isfinite(d) ? d : 0.0f); }

bool AudioSource::CanPlay(const char* call) {
    if (isActiveAndEnabled()) return true;
    Log::Warning(std::string("AudioSource on '") + OwnerName(*this) + "': " + call +
                 ": can not play a disabled audio source");
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    AudioClip* c = clip_.get();
    if (!c) {
        playing_ = false;
        return;
    }
    // A position from set_time survives only on a source that is neither playing nor paused;
    // otherwise Play restarts.
    if (playing_ || paused_) time_ = 0;
    // A position set to the very end would finish on the next step, so it wraps to the start.
    if (time_ >= c->length()) time_ = 0;
    // Playing backwards starts from the end.
    if (pitch_ < 0 && time_ == 0) time_ = c->length();
    playing_ = true;
    paused_ = false;
    delay_ = 0;
}

void AudioSource::PlayDelayed(float delay) {
    Play();
    // Set after Play, which resets delay_ to 0. The source counts as playing during the wait.
    if (playing_) delay_ = std::max(0.0f, std::isfinite(delay) ? delay : 0.0f);
}

void AudioSource::PlayOneShot(AudioClip* c, float volumeScale) {
    if (!c) {
        Log::Warning("AudioSource on '" + OwnerName(*this) + "': PlayOneShot was called with no clip");
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    // With negative pitch a one-shot runs from its end towards 0.
    double start = pitch_ < 0 ? c->length() : 0.0;
    oneShots_.push_back({Ref<AudioClip>(c), std::max(0.0f, volumeScale), start});
}

void AudioSource::Stop() {
    playing_ = paused_ = false;
    time_ = delay_ = 0;
    oneShots_.clear();
}

void AudioSource::Pause() {
    // Ignored when nothing plays, so an idle source does not become paused.
    if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

bool AudioSource::isPlaying() const { return !paused_ && (playing_ || !oneShots_.empty()); }

void AudioSource::set_time(float t) {
    AudioClip* c = clip_.get();
    double length = c ? c->length() : 0.0;
    // Without a clip the length is 0, so the position stays 0; set the clip before the time.
    time_ = std::clamp(std::isfinite(t) ? static_cast<double>(t) : 0.0, 0.0, length);
}

int AudioSource::timeSamples() const {
    AudioClip* c = clip_.get();
    return c ? static_cast<int>(std::floor(time_ * c->frequency())) : 0;
}

void AudioSource::set_timeSamples(int samples) {
    AudioClip* c = clip_.get();
    if (c) set_time(static_cast<float>(static_cast<double>(std::max(0, samples)) / c->frequency()));
}

void AudioSource::Advance(float dt) {
    if (paused_ || dt <= 0) return;
    AudioSystem& system = AudioSystem::Current();
    // A listener pause holds the delay, the clip and the one-shots without touching paused_, so
    // isPlaying stays true.
    if (system.listenerPause && !ignoreListenerPause) return;
    double step = static_cast<double>(dt) * static_cast<double>(pitch_);
    if (playing_) {
        double d = static_cast<double>(dt);
        if (delay_ > 0) {
            // The delay runs in game time, whatever the pitch.
            double wait = std::min(delay_, d);
            delay_ -= wait;
            // Only the part of the frame after the delay moves the clip. With delay 0.02, dt 0.05
            // and pitch 2, step goes from 0.1 to 0.06, which is the remaining 0.03 s at double
            // speed.
            step *= (d - wait) / d;
        }
        AudioClip* c = clip_.get();
        double length = c ? c->length() : 0.0;
        if (!c || length <= 0) {
            playing_ = false;
            time_ = 0;
        } else {
            time_ += step;
            if (time_ >= length || time_ < 0) {
                if (loop) {
                    // Keeps the overshoot so loops do not drift: in a 2 s clip, 2.2 becomes 0.2.
                    // Backwards, fmod keeps the sign, so -0.2 needs the length added and becomes
                    // 1.8.
                    time_ = std::fmod(time_, length);
                    if (time_ < 0) time_ += length;
                } else {
                    playing_ = false;
                    time_ = 0;
                }
            }
        }
    }
    // One-shots end when they have played through, in either direction.
    std::erase_if(oneShots_, [step](OneShot& s) {
        AudioClip* c = s.clip.get();
        if (!c) return true;
        s.time += step;
        return s.time >= c->length() || s.time <= 0;
    });
}

float AudioSource::RolloffAt(float distance) const {
    // The two distances are set independently, so a maximum below the minimum is raised to it
    // here.
    float lo = std::max(0.0f, minDistance_), hi = std::max(lo, maxDistance_);
    if (distance <= lo) return 1.0f;
    if (rolloffMode == AudioRolloffMode::Linear) {
        if (distance >= hi || hi <= lo) return 0.0f;
        // With distances 1 and 5, a listener at 2 gets 1 - 1/4 = 0.75.
        return 1.0f - (distance - lo) / (hi - lo);
    }
    // Logarithmic (and Custom, which has no curve here): inverse distance, held beyond max.
    return lo / std::min(distance, hi);
}

float AudioSource::audibleVolume() const {
    AudioSystem& system = AudioSystem::Current();
    AudioListener* listener = system.listener();
    if (!listener || mute) return 0.0f;
    // Clamped again because Fields hands volume_ and spatialBlend_ to its visitor directly, past
    // the setters.
    float v = std::clamp(volume_, 0.0f, 1.0f);
    if (!ignoreListenerVolume) v *= system.listenerVolume;
    float blend = std::clamp(spatialBlend_, 0.0f, 1.0f);
    if (blend > 0) {
        float distance = Vector3::Distance(transform()->position(), listener->transform()->position());
        // The 2D share ignores distance: blend 0.5 with a roll-off of 0.25 gives 0.5 + 0.125 =
        // 0.625.
        v *= (1.0f - blend) + blend * RolloffAt(distance);
    }
    return v;
}

AudioSource* AudioSource::PlayClipAtPoint(AudioClip* c, Vector3 position, float volume) {
    if (!c) return nullptr;
    GameObject* go = GameObject::Create("One shot audio");
    go->transform()->set_position(position);
    auto* source = go->AddComponent<AudioSource>();
    // The new source has no clip until here, so playOnAwake can not start it and Play is called
    // explicitly below.
    source->set_clip(c);
    source->set_spatialBlend(1.0f);
    source->set_volume(volume);
    source->Play();
    // The lifetime is the clip's length at the default pitch of 1; changing the pitch on the
    // returned source does not adjust it.
    Object::Destroy(go, c->length());
    return source;
}

void AudioSource::OnEnable() {
    AudioSystem::Current().Add(this);
    // Runs on every enable, not just the first, so re-enabling starts the clip again.
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
    // Clears position, delay and one-shots, so nothing resumes midway when the source is enabled
    // again.
    Stop();
    AudioSystem::Current().Remove(this);
}

}  // namespace engine
