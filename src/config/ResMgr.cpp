/*
 * Creates the ResMgr component the first time it is asked for and returns that same one while its
 * reference still holds.
 */
#include "config/ResMgr.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"

namespace Util::Res {

engine::Ref<ResMgr> ResMgr::INSTANCE;

ResMgr* ResMgr::instance() {
    if (!INSTANCE) {
        auto* go = engine::GameObject::Create("ResMgr");
        if (engine::Application::isPlaying()) engine::Object::DontDestroyOnLoad(go);
        INSTANCE = go->AddComponent<ResMgr>();
    }
    return INSTANCE.get();
}

}  // namespace Util::Res
