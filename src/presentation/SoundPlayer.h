#pragma once
// The game-wide sound player on one audio source: a track (looping or not), one-shot sounds over
// it, and a short cool-down per sound that keeps the same one-shot sound from stacking up. It
// survives scene changes. Sound paths are below "Assets/FPS/Res/" without ".mp3"; each play
// loads its clip with GlobalRes.
#include <map>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

class SoundPlayer : public engine::Behaviour {
public:
    static SoundPlayer* Instance();

    std::map<std::string, float> interDic;  // seconds of cool-down left per sound path
    float interTime = 0.05f;
    engine::Ref<engine::AudioSource> audioSource;

    template <class V>
    void Fields(V& v) {
        v("interTime", interTime);
    }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void Play(const std::string& path, bool loop, float volume);
    void Stop();
    void PlayOneShot(const std::string& path, float volume);
    void SetPitch(float pitch);

    static std::string ClipPath(const std::string& path) { return "Assets/FPS/Res/" + path + ".mp3"; }
};
