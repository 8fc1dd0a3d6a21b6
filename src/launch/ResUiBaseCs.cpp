/*
 * Binds a template element to its view module in Start, then passes frames and disabling on
 * through the two delegates. An empty delegate means the binding did not get that far, and its
 * notification is ignored.
 */
#include "launch/ResUiBaseCs.h"

#include "engine/core/GameObject.h"
#include "launch/LuaModule.h"
#include "launch/LuaService.h"

namespace lua = engine::lua;

void ResUiBaseCs::Start() {
    const std::string name = gameObject()->name();
    ScriptCall bind("ResUiBaseCs '" + name + "'");
    bind([&] {
        lua::Table base = LuaService::UiBaseTable("the element '" + name + "'");
        LuaModule module = LuaModule::FromBase(base, name);
        // Both functions are demanded before any field is set, so a module that lacks one gets no
        // calls.
        lua::Function destroy = module.Required("destroy");
        lua::Function update = module.Required("update");
        self = module.table();
        destroyDelegate = destroy.Bind<void(const lua::Table&)>();
        updateDelegate = update.Bind<void(const lua::Table&)>();
        _updateCall = ScriptCall(name + ".update");
        _destroyCall = ScriptCall(name + ".destroy");
        // The delegates are already bound here: if initPanel fails, update and destroy still run.
        lua::Table list = lua::Table::New(base.state());
        list.Set(1, gameObject());
        LuaModule::Call(base, LuaService::kUiBaseModule, "initPanel", list);
    });
}

void ResUiBaseCs::Update() {
    if (updateDelegate) _updateCall([&] { updateDelegate(self); });
}

void ResUiBaseCs::OnDisable() {
    if (destroyDelegate) _destroyCall([&] { destroyDelegate(self); });
}
