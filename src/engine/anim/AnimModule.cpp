/*
 * Connects animation to the rest of the engine: a startup hook asks for the animation pass so that
 * it exists before any animator does, and the component, the two file decoders and the Lua
 * bindings go into their registries.
 */
#include "engine/anim/AnimModule.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/lua/Registrations.h"
#include "engine/resources/AssetDatabase.h"

namespace engine {

void RegisterAnimModule() {
    // The animation pass exists in every engine from its first frame.
    Engine::AddStartupHook([](Engine&) { AnimationSystem::Current(); });
    ComponentRegistry::Instance().Register<Animator>("Animator");
    AssetDatabase::RegisterFormat(".anim", AnimationClip::kTypeName, &AnimationClip::Decode);
    AssetDatabase::RegisterFormat(".controller", RuntimeAnimatorController::kTypeName, &RuntimeAnimatorController::Decode);
    lua::AddRegistration("anim", &RegisterAnimLua);
}

}  // namespace engine
