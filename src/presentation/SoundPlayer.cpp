/*
 * Awake puts the player in a slot kept per engine, Instance reads that slot, and OnDestroy empties
 * it. Play swaps the clip on the one audio source, while PlayOneShot layers a clip over it after
 * checking the path's entry in interDic, which Update counts down. Without an audio source the
 * playback calls do nothing, and a clip that can't be loaded leaves the source as it was.
 */
#include "presentation/SoundPlayer.h"

#include "assets/GlobalRes.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace {
// The player of one engine.
struct SoundPlayerSlot {
    engine::Ref<SoundPlayer> instance;
};

engine::AudioClip* LoadClip(const std::string& path) {
    auto* clip = GlobalRes::Load<engine::AudioClip>(SoundPlayer::ClipPath(path));
    if (!clip) engine::Log::Warning("SoundPlayer: no sound " + SoundPlayer::ClipPath(path));
    return clip;
}
}  // namespace

SoundPlayer* SoundPlayer::Instance() {
    if (!engine::Engine::HasCurrent()) return nullptr;
    return engine::EngineLocal<SoundPlayerSlot>().instance.get();
}

void SoundPlayer::Awake() {
    audioSource = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
    if (!audioSource) engine::Log::Error("SoundPlayer: '" + gameObject()->name() + "' has no AudioSource");
    engine::EngineLocal<SoundPlayerSlot>().instance = engine::Ref<SoundPlayer>(this);
    engine::Object::DontDestroyOnLoad(gameObject());
}

void SoundPlayer::OnDestroy() {
    auto& slot = engine::EngineLocal<SoundPlayerSlot>();
    // A later player may have taken the slot in its own Awake; the check keeps this one's end from
    // unregistering it.
    if (slot.instance.get() == this) slot.instance.reset();
}

void SoundPlayer::Play(const std::string& path, bool loop, float volume) {
    if (!audioSource) return;
    auto* clip = LoadClip(path);
    if (!clip) return;
    audioSource->set_clip(clip);
    audioSource->loop = loop;
    audioSource->set_volume(volume);
    audioSource->Play();
}

void SoundPlayer::Stop() {
    if (audioSource) audioSource->Stop();
}

void SoundPlayer::PlayOneShot(const std::string& path, float volume) {
    if (!audioSource) return;
    // Tested before loading, so a suppressed repeat costs no load.
    if (auto it = interDic.find(path); it != interDic.end() && it->second > 0) return;
    auto* clip = LoadClip(path);
    if (!clip) return;
    audioSource->PlayOneShot(clip, volume);
    // Set only once a clip has played: 0.05 at 0.02 s a frame leaves 0.03, 0.01, then -0.01, and
    // the path may sound again.
    interDic[path] = interTime;
}

void SoundPlayer::SetPitch(float pitch) {
    if (audioSource) audioSource->set_pitch(pitch);
}

void SoundPlayer::Update() {
    const float dt = engine::Time::deltaTime();
    for (auto& [path, left] : interDic)
        if (left > 0) left -= dt;
}
