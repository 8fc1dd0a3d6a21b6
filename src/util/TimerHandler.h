#pragma once
// One timer of the timer service. Records are pooled and reused, so a record's identity is
// (address, generation): the generation changes each time the record is handed out again.
#include <any>
#include <cstdint>
#include <functional>
#include <vector>

namespace Framework::Utilities {

struct TimerHandler {
    int id = -1;               // -1 while the record waits in the pool
    int64_t duration = 0;      // end of the timer on its time base (milliseconds or frames)
    int period = 0;            // tick interval on the time base
    bool repeat = false;       // ticking timer; otherwise one-shot
    bool userFrame = false;    // time base is the frame counter, not the game clock
    int64_t exeTime = 0;       // when the timer is next due
    std::function<void(float)> update;  // tick: seconds left
    std::function<void()> onComplete;
    std::vector<std::any> args;         // arguments kept for a frame timer
    // A frame timer's callback, handed `args` when it falls due.
    std::function<void(const std::vector<std::any>&)> frameCall;
    uint64_t generation = 0;
};

}  // namespace Framework::Utilities
