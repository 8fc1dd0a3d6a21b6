#include "engine/ui/UiEvent.h"

#include <algorithm>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

int UiEvent::AddListener(std::function<void()> listener) {
    int id = nextId_++;
    if (listener) listeners_.push_back({id, std::move(listener)});
    return id;
}

bool UiEvent::RemoveListener(int id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == listeners_.end()) return false;
    listeners_.erase(it);
    return true;
}

void UiEvent::RemoveAllListeners() { listeners_.clear(); }

void UiEvent::Invoke() const {
    // Copies: a handler may change the listeners or destroy the control.
    std::vector<PersistentCall> calls = persistentCalls;
    std::vector<Entry> listeners = listeners_;
    for (const auto& call : calls) {
        Behaviour* target = call.target.get();
        if (!target) {
            Log::Warning("UiEvent: the target of " + call.method + " is gone");
            continue;
        }
        try {
            if (!target->HandleMessage(call.method, call.argument))
                Log::Warning("UiEvent: '" + target->name() + "' has no handler " + call.method);
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
    for (const auto& entry : listeners) {
        try {
            entry.fn();
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
}

}  // namespace engine
