#include "npc/NpcReactions.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/lua/ScriptCallback.h"
#include "util/TimerHelper.h"

namespace FPS::Scripts::Npc {

using Framework::Utilities::TimerHelper;

// Pending timers are cancelled here, and the service drops the callbacks of the timers it no
// longer holds, so no timer's callback reaches this list once it is gone.
NpcReactions::~NpcReactions() { CancelAll(); }

int NpcReactions::Schedule(float delay, std::function<void()> onFire, int ownerId) {
    Pending reaction;
    reaction.onFire = std::move(onFire);
    return Schedule(std::move(reaction), delay, ownerId);
}

int NpcReactions::Schedule(float delay, engine::lua::Function script, const char* what, int ownerId) {
    Pending reaction;
    reaction.script = std::move(script);
    reaction.what = what;
    return Schedule(std::move(reaction), delay, ownerId);
}

int NpcReactions::Schedule(Pending reaction, float delay, int ownerId) {
    TimerHelper* service = TimerHelper::Instance();
    // Listed before the service is asked: a delay under a millisecond fires inside the call.
    const uint64_t ticket = ++nextTicket_;
    reaction.ticket = ticket;
    pending_.push_back(std::move(reaction));
    int id = 0;
    try {
        // Two words: the service keeps it without an allocation of its own.
        id = service->AddOneTimeCallTimer(delay, [this, ticket] { Fire(ticket); });
    } catch (const Framework::Utilities::TimerLimitError& e) {
        Erase(ticket);
        engine::Log::Error("NpcBase(" + std::to_string(ownerId) + ") >> ExceptRespTimer: the reaction was refused, " +
                           e.what());
        return 0;
    }
    if (id <= 0) {
        Erase(ticket);  // it has run already (and is no longer listed), or never will
        return id;
    }
    Pending* p = Find(ticket);
    if (!p) return id;
    for (const auto& record : service->handlers()) {
        if (record->id == id) {
            p->service = engine::Ref<TimerHelper>(service);
            p->id = id;
            p->generation = record->generation;
            return id;
        }
    }
    Erase(ticket);  // not the service's any more
    return id;
}

void NpcReactions::Fire(uint64_t ticket) {
    Pending* p = Find(ticket);
    if (!p) return;
    const int firedId = p->id > 0 ? p->id : -1;
    std::function<void()> onFire = std::move(p->onFire);
    engine::lua::Function script = std::move(p->script);
    const char* what = p->what;
    Erase(ticket);
    // From here on the list is not touched: the callback may end the NPC and this list with it.
    if (beforeEachFire_) beforeEachFire_(firedId);
    if (onFire) onFire();
    // A script error is reported as the binding reports it; the NPC is unaffected.
    else if (script) engine::lua::CallScript(script, what);
}

NpcReactions::Pending* NpcReactions::Find(uint64_t ticket) {
    for (Pending& p : pending_)
        if (p.ticket == ticket) return &p;
    return nullptr;
}

void NpcReactions::Erase(uint64_t ticket) {
    std::erase_if(pending_, [ticket](const Pending& p) { return p.ticket == ticket; });
}

size_t NpcReactions::PendingCount() const {
    return static_cast<size_t>(std::count_if(pending_.begin(), pending_.end(), [](const Pending& p) { return p.id > 0; }));
}

bool NpcReactions::IsPending(int id) const {
    return id > 0 && std::any_of(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.id == id; });
}

void NpcReactions::CancelAll() {
    // Taken out first: letting go of the callbacks may run whatever their captures do as they
    // go, scheduling or cancelling again included. The working list keeps its capacity; a
    // cancel from inside a cancel takes a list of its own.
    std::vector<Pending> nested;
    std::vector<Pending>& taken = !cancelInProgress_ ? cancelling_ : nested;
    taken.swap(pending_);
    cancelInProgress_ = true;
    for (const Pending& p : taken) {
        TimerHelper* service = p.service.get();
        if (!service) continue;  // the service is gone, and its timers with it
        for (const auto& record : service->handlers()) {
            if (record->id == p.id && record->generation == p.generation) {
                service->Remove(p.id);
                break;
            }
        }
    }
    taken.clear();
    if (&taken == &cancelling_) cancelInProgress_ = false;
}

}  // namespace FPS::Scripts::Npc
