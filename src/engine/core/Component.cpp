/*
 * Drives the life of components: RefreshState compares what a behaviour should be with what it was
 * last told and makes the calls that close the gap, while TearDown ends it. Both run user code
 * through GuardedCall, and that code may re-enter these methods, so flags are set before most
 * calls and checked again after Awake. A behaviour owns its routines through routines_; handles
 * only refer to them weakly.
 */
#include "engine/core/Component.h"

#include "engine/async/Routine.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"

namespace engine {

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
    // The return type is a reference, so the empty name needs storage that outlives the call.
    static const std::string empty;
    return gameObject_ ? gameObject_->name() : empty;
}

void Component::set_name(std::string n) {
    if (gameObject_) gameObject_->set_name(std::move(n));
}

const std::string& Component::typeName() const { return ComponentRegistry::Instance().NameOf(*this); }

void Component::DestroyNow() {
    MarkDead();
}

// --- Behaviour ---------------------------------------------------------------------------

Behaviour::~Behaviour() {
    // Routine frames refer to this behaviour; end them before its members go.
    auto routines = std::move(routines_);
    routines.clear();
}

void Behaviour::set_enabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    RefreshState();
}

void Behaviour::RefreshState() {
    if (tornDown_ || IsDead() || !gameObject_) return;
    bool active = gameObject_->activeInHierarchy();
    if (active && !awoken_ && !gameObject_->awakeDeferred_) {
        // Set before Awake runs, so a nested RefreshState can't awake it twice. If Awake sets
        // enabled to false, the nested call finds nothing to change, and the outer one then
        // computes want as false, so OnEnable is not called.
        awoken_ = true;
        Engine::Current().RegisterBehaviour(this);
        GuardedCall(*this, "Awake", [this] { Awake(); });
        // Awake may have destroyed this behaviour; no OnEnable may follow then.
        if (tornDown_ || IsDead()) return;
    }
    if (!awoken_) return;
    bool want = active && enabled_;
    if (want == enableState_) return;
    // Recorded before the callback, so an OnEnable that disables its own behaviour gets a matching
    // OnDisable from the nested call.
    enableState_ = want;
    if (want) {
        GuardedCall(*this, "OnEnable", [this] { OnEnable(); });
    } else {
        GuardedCall(*this, "OnDisable", [this] { OnDisable(); });
    }
    // Routines end when their object goes inactive; disabling the behaviour alone keeps them.
    if (!active) StopAllCoroutines();
}

void Behaviour::TearDown() {
    if (tornDown_) return;
    if (enableState_) {
        enableState_ = false;
        GuardedCall(*this, "OnDisable", [this] { OnDisable(); });
    }
    // Set after OnDisable but before the routines stop: a routine started in OnDisable is still
    // ended here, and one started in OnDestroy is refused.
    tornDown_ = true;
    StopAllCoroutines();
    // A behaviour that never awoke, say on an object that was never active, gets no OnDestroy.
    if (awoken_) GuardedCall(*this, "OnDestroy", [this] { OnDestroy(); });
}

void Behaviour::DestroyNow() {
    // Teardown comes first so that OnDisable and OnDestroy run before the object is marked dead.
    TearDown();
    MarkDead();
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    auto handle = routine.Release();
    if (!handle) return {};
    if (tornDown_ || IsDead() || !gameObject_ || !gameObject_->activeInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the game object '" + name() + "' is inactive!");
        // Release has passed the frame to this function, so a refused routine must be destroyed
        // here or it would leak.
        handle.destroy();
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->handle = handle;
    state->control = &handle.promise().control;
    state->owner = this;
    handle.promise().state = state;
    // Listed before the first resume, so that Finish can find and remove a routine that ends
    // without waiting. The local pointer keeps the state alive until this function returns.
    routines_.push_back(state);
    RoutineHandle result{state};
    handle.resume();  // runs until its first wait, as the engine does
    return result;
}

void Behaviour::StopCoroutine(const RoutineHandle& h) {
    auto state = h.state.lock();
    // A routine that is already gone makes this a no-op, as does a handle from another behaviour,
    // which the search below won't find.
    if (!state) return;
    for (auto it = routines_.begin(); it != routines_.end(); ++it) {
        if (it->get() == state.get()) {
            auto keep = *it;
            routines_.erase(it);
            break;  // `keep` destroys the frame here, running its destructors
        }
    }
}

void Behaviour::StopAllCoroutines() {
    // The list is emptied before the frames are destroyed, so destructors in them that reach this
    // behaviour don't touch a list being cleared.
    auto routines = std::move(routines_);
    routines_.clear();
    routines.clear();
}

size_t Behaviour::RunningCoroutineCount() const { return routines_.size(); }

void Behaviour::RegisterMessage(const std::string& method, std::function<void(const std::string&)> handler) {
    messages_[method] = std::move(handler);
}

bool Behaviour::HandleMessage(const std::string& method, const std::string& arg) {
    auto it = messages_.find(method);
    if (it == messages_.end()) return HandleUnregisteredMessage(method, arg);
    auto handler = it->second;  // the handler may replace itself
    handler(arg);
    return true;
}

void RoutineState::Finish() {
    if (!owner) return;
    auto& list = owner->routines_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == this) {
            list.erase(it);  // may free this state; nothing touches it afterwards
            return;
        }
    }
}

}  // namespace engine
