#pragma once

namespace engine {
namespace lua {
class Registry;
}

// Registers AudioSource and AudioListener with the component registry and the script classes
// (audio_lua.cpp). Call once at start-up; again is harmless.
void RegisterAudioModule();
void RegisterAudioLua(lua::Registry& r);

}  // namespace engine
