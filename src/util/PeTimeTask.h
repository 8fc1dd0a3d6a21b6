#pragma once
// The task record and time unit of the frame-driven task schedulers (the game's GameTaskMgr and
// the SDK's GameTaskUtil share them, so neither depends on the other).
#include <functional>

namespace Framework::Utilities::Task {

enum class PeTimeEnum {
    MILLISECOND = 0,
    SECOND = 1,
    MINUTE = 2,
    HOUR = 3,
    DAY = 4,
};

struct PeTimeTask {
    int id = 0;
    // When the task is next due, in milliseconds of the scaled game clock (single precision,
    // like the clock reading it is compared with).
    float destTime = 0;
    std::function<void()> callBack;  // may be empty
    float delay = 0;                 // milliseconds between runs
    // Runs left: n > 0 counts down, 0 means one last run, a negative count repeats for ever.
    int count = 0;
    // Set by DeleteTask: the task no longer runs and is dropped at the next frame.
    bool isDispose = false;

    PeTimeTask() = default;
    PeTimeTask(int id_, float destTime_, std::function<void()> callBack_, int count_, float delay_)
        : id(id_), destTime(destTime_), callBack(std::move(callBack_)), delay(delay_), count(count_) {}
};

}  // namespace Framework::Utilities::Task
