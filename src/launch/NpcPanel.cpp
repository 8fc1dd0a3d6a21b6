/*
 * Runs a scripted panel in three stages: Start leaves a callback with the server, Bind fills the
 * script fields from that callback, and Update does nothing until updateDlegate is set. An error
 * inside Bind is logged by its ScriptCall and leaves the panel idle.
 */
#include "launch/NpcPanel.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/lua/Server.h"
#include "launch/LuaModule.h"
#include "launch/LuaService.h"

namespace lua = engine::lua;

// The states go before the server whose registry they use.
NpcPanel::~NpcPanel() {
    self = {};
    update = {};
    updateDlegate = nullptr;
    _state.reset();
    _server.reset();
}

void NpcPanel::Start() {
    _npc = engine::GameObject::Find("Npc");
    _server = std::make_unique<lua::Server>();
    // The callback can run after the panel is gone, so it holds a Ref to test and not a bare this.
    engine::Ref<NpcPanel> alive(this);
    _server->Start(nullptr, [alive] {
        if (alive) alive->Bind();
    });
}

void NpcPanel::Bind() {
    ScriptCall start(std::string("NpcPanel: ") + MODULE);
    start([&] {
        _state = _server->NewState("NpcPanel");
        _state->SetCallBudget(LuaService::BudgetSeconds());
        _state->DoModule(MODULE);
        lua::Value main = _state->Global<lua::Value>("main");
        if (!main.isFunction()) throw lua::Error(std::string("the Lua module '") + MODULE + "' has no global function 'main'");
        lua::Value result = main.As<lua::Function>().Call<lua::Value>();
        LuaModule module(MODULE, result);
        LuaModule::Call(module.table(), MODULE, "init", gameObject(), _npc.get());
        // Looked up before the fields are set, so a module without update leaves them empty.
        lua::Function u = module.Required("update");
        self = module.table();
        update = u;
        updateDlegate = u.Bind<void(const lua::Table&)>();
    });
}

void NpcPanel::Update() {
    if (updateDlegate) _updateCall([&] { updateDlegate(self); });
}
