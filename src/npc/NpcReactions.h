#pragma once
// The delayed reactions of one NPC on the timer service. The service hands out ids 1 to 30 and
// gives a freed id to the next timer, so an id is only ever the NPC's while its timer is
// pending. This list remembers each pending timer by id and by the service's record generation,
// forgets it the moment it fires, and cancels only timers that are still exactly the ones it
// made: a cancel never reaches another owner's timer that now holds a reused id.
//
// Scheduling allocates nothing once the list has held as many reactions as it ever holds at
// once: the list keeps each reaction's callback itself (a script's function as it is, not
// wrapped), and the timer is given only a small call back into the list (which the timer
// service stores without allocating).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/lua/Value.h"

namespace Framework::Utilities {
class TimerHelper;
}

namespace FPS::Scripts::Npc {

class NpcReactions {
public:
    // `beforeEachFire(id)` runs when a timer fires, after the list has forgotten it and before
    // the reaction's callback (the id is -1 for a reaction that came at once).
    explicit NpcReactions(std::function<void(int)> beforeEachFire = nullptr)
        : beforeEachFire_(std::move(beforeEachFire)) {}
    NpcReactions(const NpcReactions&) = delete;
    NpcReactions& operator=(const NpcReactions&) = delete;
    ~NpcReactions();

    // Schedules `onFire` `delay` seconds from now. Returns the id, -1 when the delay is under a
    // millisecond (then `onFire` has already run), or 0 when the service refused the timer
    // (every id in use; logged as an error naming the NPC `ownerId`).
    int Schedule(float delay, std::function<void()> onFire, int ownerId);
    // The same for a script's function, kept as it is (no wrapper to allocate): called when the
    // timer fires, a Lua error logged with its traceback under `what`.
    int Schedule(float delay, engine::lua::Function script, const char* what, int ownerId);
    // Cancels every pending timer this list made, in the order they were scheduled.
    void CancelAll();
    size_t PendingCount() const;
    bool IsPending(int id) const;

private:
    struct Pending {
        // Names the reaction to the timer's call back into the list; never reused.
        uint64_t ticket = 0;
        engine::Ref<Framework::Utilities::TimerHelper> service;
        int id = 0;  // 0 until the service has made the timer
        uint64_t generation = 0;
        std::function<void()> onFire;
        engine::lua::Function script;  // instead of onFire, for a script's reaction
        const char* what = "";
    };
    int Schedule(Pending reaction, float delay, int ownerId);
    // The timer's callback: takes the reaction out of the list, then runs it.
    void Fire(uint64_t ticket);
    Pending* Find(uint64_t ticket);
    void Erase(uint64_t ticket);

    std::function<void(int)> beforeEachFire_;
    // In the order scheduled. Erasing keeps the capacity, so steady scheduling reuses it.
    std::vector<Pending> pending_;
    // CancelAll's working list, kept for its capacity, and whether it is in use.
    std::vector<Pending> cancelling_;
    bool cancelInProgress_ = false;
    uint64_t nextTicket_ = 0;
};

}  // namespace FPS::Scripts::Npc
