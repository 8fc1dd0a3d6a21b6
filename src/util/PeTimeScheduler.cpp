#include "util/PeTimeScheduler.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace Framework::Utilities::Task {

float PeTimeScheduler::Now() { return engine::Time::time() * 1000.0f; }

float PeTimeScheduler::ToMilliseconds(float delay, PeTimeEnum timeUnit) {
    // Products in single precision, the clock's own precision.
    switch (timeUnit) {
        case PeTimeEnum::MILLISECOND: return delay;
        case PeTimeEnum::SECOND: return delay * 1000.0f;
        case PeTimeEnum::MINUTE: return delay * 1000.0f * 60.0f;
        case PeTimeEnum::HOUR: return delay * 1000.0f * 60.0f * 60.0f;
        case PeTimeEnum::DAY: return delay * 1000.0f * 60.0f * 60.0f * 24.0f;
    }
    // A value outside the enumeration: say so and take the delay as milliseconds.
    LogTimeUnitError(TIME_UNIT_ERROR);
    return delay;
}

int PeTimeScheduler::TakeId() {
    do {
        tid = tid == LAST_ID ? 0 : tid + 1;
    } while (tidList.count(tid) != 0);
    tidList.insert(tid);
    return tid;
}

int PeTimeScheduler::AddTimeTask(std::function<void()> callBack, float delay, int count, PeTimeEnum timeUnit) {
    float delayMs = ToMilliseconds(delay, timeUnit);
    int id = TakeId();
    tmpTaskList.push_back(std::make_shared<PeTimeTask>(id, delayMs + Now(), std::move(callBack), count, delayMs));
    return id;
}

bool PeTimeScheduler::ReplaceTask(int taskId, std::function<void()> callBack, float delay, int count,
                                  PeTimeEnum timeUnit) {
    float delayMs = ToMilliseconds(delay, timeUnit);
    // A task already deleted is not brought back: it stays deleted and is dropped as promised.
    for (auto* list : {&normalTaskList, &tmpTaskList}) {
        auto it = std::find_if(list->begin(), list->end(),
                               [&](const auto& t) { return t->id == taskId && !t->isDispose; });
        if (it == list->end()) continue;
        // A fresh record rather than an edit of the old one, so a pass that is running the old
        // task's callback right now still sees the task it started.
        *it = std::make_shared<PeTimeTask>(taskId, delayMs + Now(), std::move(callBack), count, delayMs);
        return true;
    }
    return false;
}

bool PeTimeScheduler::MarkDeleted(int taskId) {
    for (auto* list : {&normalTaskList, &tmpTaskList}) {
        auto it = std::find_if(list->begin(), list->end(), [&](const auto& t) { return t->id == taskId; });
        if (it == list->end()) continue;
        (*it)->isDispose = true;
        return true;
    }
    return false;
}

void PeTimeScheduler::Update() {
    // 1. Tasks added since the last frame join the end of the active list, in order.
    for (auto& task : tmpTaskList) normalTaskList.push_back(std::move(task));
    tmpTaskList.clear();

    // 2. Deleted tasks go, and their ids are free again.
    auto dropped = std::remove_if(normalTaskList.begin(), normalTaskList.end(), [this](const auto& t) {
        if (!t->isDispose) return false;
        tidList.erase(t->id);
        return true;
    });
    normalTaskList.erase(dropped, normalTaskList.end());

    // 3. Due tasks run, from the last to the first.
    RunDueTasks(Now());
}

void PeTimeScheduler::RunDueTasks(float now) {
    for (size_t i = normalTaskList.size(); i-- > 0;) {
        // Held for the whole step: the callback may replace this entry of the list.
        std::shared_ptr<PeTimeTask> task = normalTaskList[i];
        if (task->isDispose || task->destTime > now) continue;
        if (task->callBack) task->callBack();
        // Replaced from inside its own callback: the new task takes this place with its own
        // schedule, and the old one is over.
        if (i >= normalTaskList.size() || normalTaskList[i] != task) continue;
        if (task->count > 0) --task->count;
        if (task->count != 0) {
            task->destTime += task->delay;
        } else {
            tidList.erase(task->id);
            normalTaskList.erase(normalTaskList.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

}  // namespace Framework::Utilities::Task
