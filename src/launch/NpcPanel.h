#pragma once
// A tool panel that drives the level's NPCs from a Lua module of its own, in a Lua state of its
// own (nothing is shared with the Lua service's). On its first frame it finds the scene object
// "Npc" and starts a binding-layer server; once that is ready it makes the state "NpcPanel",
// runs "Lua/Npc/NpcPanel", calls its global main() for the panel's table, calls
// init(table, panel object, "Npc" object) and then update(table) every frame.
#include <memory>

#include "engine/core/Component.h"
#include "engine/lua/Value.h"
#include "launch/LuaDelegates.h"
#include "launch/ScriptCall.h"

namespace engine {
class GameObject;
namespace lua {
class Server;
class State;
}  // namespace lua
}  // namespace engine

class NpcPanel : public engine::Behaviour {
public:
    static constexpr const char* MODULE = "Lua/Npc/NpcPanel";

    ~NpcPanel() override;

    engine::lua::Table self;
    engine::lua::Function update;
    UpdateDelegate updateDlegate;

    // The panel's own state once it is running (null before).
    engine::lua::State* state() const { return _state.get(); }

protected:
    void Start() override;
    void Update() override;

private:
    void Bind();

    engine::Ref<engine::GameObject> _npc;
    std::unique_ptr<engine::lua::Server> _server;
    std::unique_ptr<engine::lua::State> _state;
    ScriptCall _updateCall{"NpcPanel update"};
};
