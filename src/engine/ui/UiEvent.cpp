/*
 * Holds the non-template half of UiEventOf: it turns an event's value into text and runs the calls
 * stored in content by handler name.
 */
#include "engine/ui/UiEvent.h"

#include <cstdio>

#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"

namespace engine::detail {

namespace {
std::string Number(float v) {
    char buf[32];
    // %g drops trailing zeros and keeps six significant digits: 0.5f becomes "0.5" and 1.0f
    // becomes "1".
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
}  // namespace

std::string UiEventArgumentText() { return {}; }
std::string UiEventArgumentText(float v) { return Number(v); }
std::string UiEventArgumentText(bool v) { return v ? "true" : "false"; }
std::string UiEventArgumentText(Vector2 v) { return "(" + Number(v.x) + ", " + Number(v.y) + ")"; }

void InvokePersistentCalls(const std::vector<PersistentCall>& calls, const std::string& valueText) {
    for (const auto& call : calls) {
        Behaviour* target = call.target.get();
        if (!target) {
            Log::Warning("UiEvent: the target of " + call.method + " is gone");
            continue;
        }
        // A stored argument wins over the event's value; a click has no value, so its handler may
        // get an empty string.
        const std::string& arg = call.argument.empty() ? valueText : call.argument;
        // Starts true so that a handler that throws, leaving this unassigned, is not also reported
        // as missing.
        bool handled = true;
        GuardedCall(*target, call.method.c_str(), [&] { handled = target->HandleMessage(call.method, arg); });
        if (!handled) Log::Warning("UiEvent: '" + target->name() + "' has no handler " + call.method);
    }
}

void ReportListenerFailure(std::exception_ptr e) { Log::Exception(e); }

}  // namespace engine::detail
