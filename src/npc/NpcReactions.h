#pragma once
// The delayed reactions of one NPC on the timer service. The service hands out ids 1 to 30 and
// gives a freed id to the next timer, so an id is only ever the NPC's while its timer is
// pending. This list remembers each pending timer by id and by the service's record generation,
// forgets it the moment it fires, and cancels only timers that are still exactly the ones it
// made: a cancel never reaches another owner's timer that now holds a reused id.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace Framework::Utilities {
class TimerHelper;
}

namespace FPS::Scripts::Npc {

class NpcReactions {
public:
    NpcReactions() = default;
    NpcReactions(const NpcReactions&) = delete;
    NpcReactions& operator=(const NpcReactions&) = delete;
    ~NpcReactions();

    // Schedules `onFire` `delay` seconds from now. `onFire` receives the fired timer's id after
    // the timer has been forgotten here. Returns the id, -1 when the delay is under a
    // millisecond (then `onFire(-1)` has already run), or 0 when the service refused the timer
    // (every id in use; logged as an error naming the NPC `ownerId`).
    int Schedule(float delay, std::function<void(int)> onFire, int ownerId);
    // Cancels every pending timer this list made.
    void CancelAll();
    size_t PendingCount() const { return pending_.size(); }
    bool IsPending(int id) const;

private:
    struct Pending {
        engine::Ref<Framework::Utilities::TimerHelper> service;
        int id = 0;
        uint64_t generation = 0;
    };
    void Forget(int id);

    std::vector<Pending> pending_;
    // Shared with the timers' callbacks, which outlive neither this list nor its pending timers
    // but must not touch it once it is gone.
    std::shared_ptr<NpcReactions*> self_ = std::make_shared<NpcReactions*>(this);
};

}  // namespace FPS::Scripts::Npc
