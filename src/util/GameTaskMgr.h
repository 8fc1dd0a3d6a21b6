#pragma once
// The game's own scheduler of delayed and repeating tasks on the scaled game clock. It lives on
// a scene object of the active scene, so a scene load discards it with all its tasks; the next
// use of `instance()` makes a fresh one.
#include <functional>

#include "engine/core/Object.h"
#include "util/PeTimeScheduler.h"

namespace Framework::Utilities::Task {

class GameTaskMgr : public PeTimeScheduler {
public:
    // The name of the scene object that `instance()` makes.
    static constexpr const char* OBJECT_NAME = "GameTaskUtil";

    // The live scheduler, or null.
    static engine::Ref<GameTaskMgr> INSTANCE;
    // The live scheduler; makes one on a new scene object when there is none.
    static GameTaskMgr* instance();
    // Marks the task deleted; false when there is no live scheduler or no such task.
    static bool DeleteTask(int taskId);

    void Awake() override;

protected:
    void LogTimeUnitError(const std::string& text) override;
};

}  // namespace Framework::Utilities::Task
