#include "assets/AssetsModule.h"

#include "engine/core/ContentError.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/lua/Registrations.h"
#include "engine/resources/Addressables.h"

void RegisterAssetsModule() {
    engine::lua::AddRegistration("assets", &RegisterAssetsLua);
    // Each engine has its own addressable catalog; read once per engine. Nothing of the game can
    // be found without it: a bad one stops start-up with the ContentError that names the file
    // and the place (the player reports it and exits).
    if (!engine::Engine::HasCurrent() || engine::Addressables::IsInitialized()) return;
    engine::Addressables::Initialize(engine::Engine::Current().settings().contentRoot);
}
