#pragma once
// A Lua-backed UI element placed directly in a template (not opened through the UI manager). On
// its first frame it binds the view module named like its object through the view base module
// ("luauibase"), requiring update and destroy, and calls initPanel with a list holding only its
// object. It forwards every frame to update, and destroy runs each time the object is disabled
// (hidden or destroyed); showing it again does not bind or initialise it again.
#include "engine/core/Component.h"
#include "engine/lua/Value.h"
#include "launch/LuaDelegates.h"
#include "launch/ScriptCall.h"

class ResUiBaseCs : public engine::Behaviour {
public:
    DestroyDelegate destroyDelegate;
    // Declared for scripts that look for it; nothing binds it.
    std::function<void(const engine::lua::Table&)> initDelegate;
    UpdateDelegate updateDelegate;
    engine::lua::Table self;

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    ScriptCall _updateCall;
    ScriptCall _destroyCall;
};
