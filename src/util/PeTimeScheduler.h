#pragma once
// The frame-driven scheduler of delayed and repeating tasks behind both GameTaskMgr (the game's)
// and GameTaskUtil (the SDK's). The two differ only in their single instance and in where the
// unit error goes, so that much is left to the derived classes.
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.h"
#include "util/PeTimeTask.h"

namespace Framework::Utilities::Task {

class PeTimeScheduler : public engine::Behaviour {
public:
    // The text logged when a time unit outside PeTimeEnum is given.
    static constexpr const char* TIME_UNIT_ERROR = "Add Task TimeUnit Type Error...";
    // The id after which allocation wraps to 0 (one below the largest int).
    static constexpr int LAST_ID = 2147483646;

    // Tasks are held by pointer so a callback may replace or delete its own task while it runs.
    std::vector<std::shared_ptr<PeTimeTask>> normalTaskList;  // active tasks
    std::vector<std::shared_ptr<PeTimeTask>> tmpTaskList;     // added since the last frame
    std::unordered_set<int> tidList;                          // ids in use
    int tid = 0;                                              // the last id handed out

    // Schedules `callBack` after `delay` in `timeUnit`; it first runs at a frame pass after
    // this call. Returns the task id.
    int AddTimeTask(std::function<void()> callBack, float delay, int count, PeTimeEnum timeUnit);
    // Puts a new task with the same id in the place of the live task `taskId` (its schedule
    // starts afresh from now). False, and nothing changes, when no live task has that id.
    bool ReplaceTask(int taskId, std::function<void()> callBack, float delay, int count, PeTimeEnum timeUnit);
    // Marks the first task with that id (active ones first, then new ones) as deleted.
    bool MarkDeleted(int taskId);

    // The scheduler's clock: scaled game seconds times 1000, in single precision.
    static float Now();

    void Update() override;

protected:
    // Where the unit error is written; the SDK's scheduler obeys the SDK log switch, the game's
    // writes to the engine log unconditionally.
    virtual void LogTimeUnitError(const std::string& text) = 0;

private:
    float ToMilliseconds(float delay, PeTimeEnum timeUnit);
    int TakeId();
    void RunDueTasks(float now);
};

}  // namespace Framework::Utilities::Task
