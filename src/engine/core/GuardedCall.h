#pragma once
// The one way the engine calls into a component (Awake, OnEnable, Start, Update, OnDestroy,
// OnGUI, application events ...): whatever the callback throws, std::exception or not, is
// logged as an exception naming the component and the callback, and the caller goes on with
// the frame. Nothing thrown by game code leaves the frame loop or the engine's destructor.
#include <exception>

namespace engine {

class Component;

// Logs the exception of `callback` on `target` (never throws).
void ReportCallbackException(const Component& target, const char* callback, std::exception_ptr e) noexcept;

// Runs `fn` (a call of `callback` on `target`); false when it threw.
template <class Fn>
bool GuardedCall(const Component& target, const char* callback, Fn&& fn) noexcept {
    try {
        fn();
        return true;
    } catch (...) {
        ReportCallbackException(target, callback, std::current_exception());
        return false;
    }
}

}  // namespace engine
