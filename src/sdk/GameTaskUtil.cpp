#include "sdk/GameTaskUtil.h"

#include "engine/core/GameObject.h"
#include "sdk/Utils/ZavLogger.h"

namespace ZavSDK::Scripts::Utils::Task {

engine::Ref<GameTaskUtil> GameTaskUtil::INSTANCE;

GameTaskUtil* GameTaskUtil::instance() {
    if (auto* live = INSTANCE.get()) return live;
    // Made in the active scene and not kept across loads.
    auto* go = engine::GameObject::Create(OBJECT_NAME);
    INSTANCE = go->AddComponent<GameTaskUtil>();
    return INSTANCE.get();
}

bool GameTaskUtil::DeleteTask(int taskId) {
    auto* live = INSTANCE.get();
    return live && live->MarkDeleted(taskId);
}

void GameTaskUtil::Awake() { INSTANCE = this; }

// Silent while the SDK log is switched off.
void GameTaskUtil::LogTimeUnitError(const std::string& text) { ZavSDK::Scripts::Utils::ZavLogger::Log(text); }

}  // namespace ZavSDK::Scripts::Utils::Task
