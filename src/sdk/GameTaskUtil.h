#pragma once
// The SDK layer's scheduler of delayed and repeating tasks on the scaled game clock (the ad
// manager refreshes a shown banner with it). The same scheduler as the game's GameTaskMgr, with
// its own instance, tasks and ids; its one log line goes through the SDK log and its switch.
// It lives on a scene object of the active scene, so a scene load discards it with its tasks.
#include <functional>

#include "engine/core/Object.h"
#include "util/PeTimeScheduler.h"
#include "util/PeTimeTask.h"

namespace ZavSDK::Scripts::Utils::Task {

using Framework::Utilities::Task::PeTimeEnum;
using Framework::Utilities::Task::PeTimeTask;

class GameTaskUtil : public Framework::Utilities::Task::PeTimeScheduler {
public:
    static constexpr const char* OBJECT_NAME = "GameTaskUtil";

    // The live scheduler, or null.
    static engine::Ref<GameTaskUtil> INSTANCE;
    // The live scheduler; makes one on a new scene object when there is none.
    static GameTaskUtil* instance();
    // Marks the task deleted; false when there is no live scheduler or no such task.
    static bool DeleteTask(int taskId);

    void Awake() override;

protected:
    void LogTimeUnitError(const std::string& text) override;
};

}  // namespace ZavSDK::Scripts::Utils::Task
