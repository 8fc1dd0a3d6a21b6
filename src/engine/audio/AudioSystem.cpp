/*
 * Keeps references to the sources and listeners that were added, and moves the sources forward in
 * the end-of-frame slot. A source takes part in that pass from Add until Remove or its
 * destruction. References to destroyed objects read null, so the frame pass skips them and
 * removals sweep them out along the way.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/EngineLocal.h"

namespace engine {

AudioSystem& AudioSystem::Current() { return EngineLocal<AudioSystem>(); }

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {}

void AudioSystem::Add(AudioSource* s) {
    for (auto& r : sources_)
        if (r.get() == s) return;
    sources_.push_back(Ref<AudioSource>(s));
}

void AudioSystem::Remove(AudioSource* s) {
    std::erase_if(sources_, [s](const Ref<AudioSource>& r) { return !r || r.get() == s; });
}

void AudioSystem::AddListener(AudioListener* l) {
    for (auto& r : listeners_)
        if (r.get() == l) return;
    listeners_.push_back(Ref<AudioListener>(l));
}

void AudioSystem::RemoveListener(AudioListener* l) {
    std::erase_if(listeners_, [l](const Ref<AudioListener>& r) { return !r || r.get() == l; });
}

AudioListener* AudioSystem::listener() const {
    // Insertion order decides: with listeners A and B added in turn, A is returned until it is
    // removed or destroyed, then B.
    for (auto& r : listeners_)
        if (r) return r.get();
    return nullptr;
}

void AudioSystem::OnFrameSlot() {
    // Engine::Step has already scaled this by timeScale: a 0.02 s frame at timeScale 0.5 advances
    // the sources by 0.01 s.
    const float dt = engine_.deltaTime;
    // By index: a source ending may not add or remove sources, but a destroyed one reads null.
    for (size_t i = 0; i < sources_.size(); ++i)
        if (AudioSource* s = sources_[i].get()) s->Advance(dt);
    std::erase_if(sources_, [](const Ref<AudioSource>& r) { return !r; });
}

}  // namespace engine
