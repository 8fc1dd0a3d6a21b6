#include "engine/audio/AudioModule.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/lua/Registrations.h"

namespace engine {

void RegisterAudioModule() {
    // The audio pass exists in every engine from its first frame.
    Engine::AddStartupHook([](Engine&) { AudioSystem::Current(); });
    auto& registry = ComponentRegistry::Instance();
    registry.Register<AudioSource>("AudioSource");
    registry.Register<AudioListener>("AudioListener");
    lua::AddRegistration("audio", &RegisterAudioLua);
}

}  // namespace engine
