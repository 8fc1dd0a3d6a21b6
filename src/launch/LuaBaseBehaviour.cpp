/*
 * Connects a view object with its Lua module. AddTo looks up the module and binds its functions,
 * Init passes the view and its parameters to the base module's initPanel, and from then on the
 * engine's events are forwarded with the module's table as self. AddTo has to come first, since
 * Init uses the name it stored.
 */
#include "launch/LuaBaseBehaviour.h"

#include "engine/core/GameObject.h"
#include "launch/LuaModule.h"
#include "launch/LuaService.h"

namespace lua = engine::lua;

LuaBaseBehaviour* LuaBaseBehaviour::AddTo(engine::GameObject* view) {
    const std::string name = view->name();
    lua::Table base = LuaService::UiBaseTable("the view '" + name + "'");
    LuaModule module = LuaModule::FromBase(base, name);
    lua::Function update = module.Required("update");
    lua::Function destroy = module.Required("destroy");

    auto* b = view->AddComponent<LuaBaseBehaviour>();
    b->_module = name;
    b->self = module.table();
    b->update = update;
    b->updateDelegate = update.Bind<void(const lua::Table&)>();
    b->destroy = destroy;
    b->destroyDelegate = destroy.Bind<void(const lua::Table&)>();
    b->_updateCall = ScriptCall(name + ".update");
    b->_destroyCall = ScriptCall(name + ".destroy");
    return b;
}

void LuaBaseBehaviour::Init(const lua::Table& pams) {
    lua::Table base = LuaService::UiBaseTable("the view '" + _module + "'");
    lua::Table list = lua::Table::New(base.state());
    list.Set(1, gameObject());
    // The view occupies slot 1, so parameters begin at 2: two values a and b give {view, a, b},
    // and their own keys are dropped.
    long long n = 1;
    if (pams.valid())
        for (const auto& [key, value] : pams.Pairs()) list.Set(++n, value);
    LuaModule::Call(base, LuaService::kUiBaseModule, "initPanel", list);
    _initialized = true;
}

void LuaBaseBehaviour::Close() { Destroy(gameObject()); }

void LuaBaseBehaviour::Update() {
    if (updateDelegate) _updateCall([&] { updateDelegate(self); });
}

void LuaBaseBehaviour::OnDestroy() {
    // A view that never finished Init has nothing for its script to tear down.
    if (isQuit || !_initialized || !destroyDelegate) return;
    _destroyCall([&] { destroyDelegate(self); });
}

void LuaBaseBehaviour::OnApplicationQuit() { isQuit = true; }
