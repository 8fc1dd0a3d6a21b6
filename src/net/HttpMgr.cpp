/*
 * Builds the request host lazily and holds it in one static reference, which instance() tests on
 * each call before creating a new object.
 */
#include "net/HttpMgr.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"

namespace Util::Web {

engine::Ref<HttpMgr> HttpMgr::INSTANCE;

HttpMgr* HttpMgr::instance() {
    if (!INSTANCE) {
        auto* go = engine::GameObject::Create("HttpMgr");
        if (engine::Application::isPlaying()) engine::Object::DontDestroyOnLoad(go);
        INSTANCE = go->AddComponent<HttpMgr>();
    }
    return INSTANCE.get();
}

}  // namespace Util::Web
