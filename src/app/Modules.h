#pragma once

namespace app {

// Registers every subsystem's component types and start-up hooks with the engine; called by
// the player before the first scene loads. Every registration is idempotent, so calling it
// again (each test, each engine) changes nothing.
void RegisterModules();

}  // namespace app
