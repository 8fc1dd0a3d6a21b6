#include "util/GameTaskMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Framework::Utilities::Task {

engine::Ref<GameTaskMgr> GameTaskMgr::INSTANCE;

GameTaskMgr* GameTaskMgr::instance() {
    if (auto* live = INSTANCE.get()) return live;
    // Made in the active scene and not kept across loads: tasks belong to the scene they were
    // scheduled in.
    auto* go = engine::GameObject::Create(OBJECT_NAME);
    INSTANCE = go->AddComponent<GameTaskMgr>();
    return INSTANCE.get();
}

bool GameTaskMgr::DeleteTask(int taskId) {
    auto* live = INSTANCE.get();
    return live && live->MarkDeleted(taskId);
}

void GameTaskMgr::Awake() { INSTANCE = this; }

// Game code has no SDK log switch: the unit error is always written.
void GameTaskMgr::LogTimeUnitError(const std::string& text) { engine::Log::Info(text); }

}  // namespace Framework::Utilities::Task
