#include "npc/NpcReactions.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "util/TimerHelper.h"

namespace FPS::Scripts::Npc {

using Framework::Utilities::TimerHelper;

NpcReactions::~NpcReactions() {
    CancelAll();
    *self_ = nullptr;
}

int NpcReactions::Schedule(float delay, std::function<void(int)> onFire, int ownerId) {
    TimerHelper* service = TimerHelper::Instance();
    // The id is known only once the service has made the timer; a delay under a millisecond
    // fires inside the call, before it is known, and reports -1.
    auto firedId = std::make_shared<int>(-1);
    std::weak_ptr<NpcReactions*> list = self_;
    int id = 0;
    try {
        id = service->AddOneTimeCallTimer(delay, [list, firedId, onFire] {
            if (auto alive = list.lock(); alive && *alive) (*alive)->Forget(*firedId);
            if (onFire) onFire(*firedId);
        });
    } catch (const Framework::Utilities::TimerLimitError& e) {
        engine::Log::Error("NpcBase(" + std::to_string(ownerId) + ") >> ExceptRespTimer: the reaction was refused, " +
                           e.what());
        return 0;
    }
    if (id <= 0) return id;
    *firedId = id;
    for (const auto& record : service->handlers())
        if (record->id == id) pending_.push_back({engine::Ref<TimerHelper>(service), id, record->generation});
    return id;
}

void NpcReactions::Forget(int id) {
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.id == id; }),
                   pending_.end());
}

bool NpcReactions::IsPending(int id) const {
    return std::any_of(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.id == id; });
}

void NpcReactions::CancelAll() {
    std::vector<Pending> cancelling;
    cancelling.swap(pending_);
    for (const Pending& p : cancelling) {
        TimerHelper* service = p.service.get();
        if (!service) continue;  // the service is gone, and its timers with it
        for (const auto& record : service->handlers()) {
            if (record->id == p.id && record->generation == p.generation) {
                service->Remove(p.id);
                break;
            }
        }
    }
}

}  // namespace FPS::Scripts::Npc
