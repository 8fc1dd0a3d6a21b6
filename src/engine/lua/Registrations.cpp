/*
 * Collects registration functions in one process-wide list and replays them, after the engine's
 * own classes, into each Registry it builds, so a function added later reaches only registries
 * built after that.
 */
#include "engine/lua/Registrations.h"

#include <algorithm>

namespace engine::lua {

namespace {
// A function-local static is created on first use, so the list does not depend on the order of
// static initialisation.
std::vector<Registration>& List() {
    static std::vector<Registration> list;
    return list;
}
}  // namespace

void AddRegistration(const std::string& name, RegisterFn fn) {
    auto& list = List();
    if (std::any_of(list.begin(), list.end(), [&](const Registration& r) { return r.fn == fn; })) return;
    list.push_back({name, fn});
}

std::vector<Registration> Registrations() { return List(); }

void ClearRegistrations() { List().clear(); }

std::shared_ptr<Registry> BuildRegistry() {
    auto reg = std::make_shared<Registry>();
    RegisterEngineLua(*reg);
    for (const Registration& r : List()) r.fn(*reg);
    reg->Finalize();
    return reg;
}

}  // namespace engine::lua
