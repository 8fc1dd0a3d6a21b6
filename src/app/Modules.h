#pragma once

namespace app {

// Registers every subsystem's component types and start-up hooks with the engine; called once
// by the player before the first scene loads.
void RegisterModules();

}  // namespace app
