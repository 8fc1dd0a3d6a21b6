#include "assets/AssetsModule.h"

#include <iostream>

#include "engine/core/Application.h"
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
    try {
        engine::Addressables::Initialize(engine::Engine::Current().settings().contentRoot);
    } catch (const engine::ContentError& e) {
        // Nothing of the game can be found without its catalog: stop before the first frame.
        std::string message = std::string("the addressable catalog cannot be used: ") + e.what();
        engine::Log::Error(message);
        std::cerr << "vantage: " << message << "\n";
        engine::Application::Quit(1);
    }
}
