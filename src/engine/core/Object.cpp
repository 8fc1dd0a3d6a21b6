/*
 * Gives each object an id and a life flag shared with its Refs, and passes destruction and
 * scene-survival requests to the current Engine; those calls ignore null and dead objects.
 */
#include "engine/core/Object.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
int nextInstanceId = 1;
}

Object::Object() : life_(std::make_shared<ObjectLife>()), instanceId_(nextInstanceId++) {}

// Covers an object deleted without MarkDead: Refs that share the flag read null from here on.
Object::~Object() { life_->alive = false; }

void Object::Destroy(Object* obj, float delaySeconds) {
    if (!obj || obj->IsDead()) return;
    Engine::Current().RequestDestroy(obj, delaySeconds);
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj || obj->IsDead()) return;
    Engine::Current().DestroyImmediate(obj);
}

void Object::DontDestroyOnLoad(Object* obj) {
    if (!obj || obj->IsDead()) return;
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
    }
    if (!go) return;
    // Only whole root objects move; a child goes with its root, as the engine does it.
    GameObject* root = go->transform()->root()->gameObject();
    Engine::Current().KeepAcrossLoads(root);
}

}  // namespace engine
