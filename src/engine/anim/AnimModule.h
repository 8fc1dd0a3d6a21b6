#pragma once

namespace engine {
namespace lua {
class Registry;
}

// Registers the Animator component, the clip (.anim) and controller (.controller) file formats
// and the script classes (anim_lua.cpp). Call once at start-up; again is harmless.
void RegisterAnimModule();
void RegisterAnimLua(lua::Registry& r);

}  // namespace engine
