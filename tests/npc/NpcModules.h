#pragma once
// The engine modules an NPC stands on (render, physics, animation, audio, tweens, the script
// helpers and the NPC subsystem), registered as the player does, for the NPC tests and the NPC
// benchmark. The modules are registered once per process: their registrations are process-wide
// and some add a start-up hook that every later engine runs.
#include <vector>

#include "engine/anim/AnimModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/lua/Registrations.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/RenderModule.h"
#include "engine/tween/TweenModule.h"
#include "npc/NpcModule.h"
#include "util/UtilModule.h"
#include "util/script/ScriptHelpersModule.h"

namespace npc_test {

inline void RegisterNpcModules() {
    static const std::vector<engine::lua::Registration> luaParts = [] {
        engine::RegisterRenderModule();
        engine::RegisterPhysicsModule();
        engine::RegisterAnimModule();
        engine::RegisterAudioModule();
        engine::RegisterTweenModule();
        RegisterUtilModule();
        RegisterScriptHelpersModule();
        RegisterNpcModule();
        return engine::lua::Registrations();
    }();
    // Tests of the script bindings empty the process's list of Lua registrations; what these
    // modules added goes back (adding one that is there does nothing).
    for (const auto& r : luaParts) engine::lua::AddRegistration(r.name, r.fn);
}

}  // namespace npc_test
