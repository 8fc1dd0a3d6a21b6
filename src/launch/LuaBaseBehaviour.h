#pragma once
// The behaviour every opened view gets: it binds the view's Lua module (found through the view
// base module "luauibase" by the object's name) and forwards the frame and the view's end to it.
//
//   update(self)   every frame
//   destroy(self)  when the view's object is destroyed, unless the application is quitting
#include <string>

#include "engine/core/Component.h"
#include "engine/lua/Value.h"
#include "launch/LuaDelegates.h"
#include "launch/ScriptCall.h"

class LuaBaseBehaviour : public engine::Behaviour {
public:
    // Binds the module of the view named like `view` (luauibase:require(name)) and only then
    // attaches the behaviour, so a module that returns no table or lacks update or destroy is an
    // error naming the module and the function, and leaves nothing attached. Needs the Lua service
    // with its start module bound.
    static LuaBaseBehaviour* AddTo(engine::GameObject* view);

    // initPanel(uiBaseTable, {view, the values of pams in its iteration order}).
    void Init(const engine::lua::Table& pams);
    // Destroys the view's object (its destroy follows at the end of the frame).
    void Close();

    // The name the module was required with.
    const std::string& moduleName() const { return _module; }

    engine::lua::Table self;
    engine::lua::Function update;
    UpdateDelegate updateDelegate;
    engine::lua::Function destroy;
    DestroyDelegate destroyDelegate;
    bool isQuit = false;

protected:
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    std::string _module;
    ScriptCall _updateCall;
    ScriptCall _destroyCall;
    // Set once initPanel returned: a view whose initialisation failed never opened, so its
    // destroy is not called.
    bool _initialized = false;
};
