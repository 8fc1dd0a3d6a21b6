#include "assets/AssetsModule.h"

#include "engine/core/ContentError.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/lua/Registrations.h"
#include "engine/resources/Addressables.h"

void RegisterAssetsModule() {
    engine::lua::AddRegistration("assets", &RegisterAssetsLua);
    static bool catalogRead = false;
    if (catalogRead || !engine::Engine::HasCurrent()) return;
    catalogRead = true;
    // Nothing of the game can be found without its catalog: a bad one stops start-up with the
    // ContentError that names the file and the place (the player reports it and exits).
    engine::Addressables::Initialize(engine::Engine::Current().settings().contentRoot);
}
