#pragma once
#include <string>

namespace Framework::Utilities {

// A random GUID in its 36-character text form ("xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", lower
// case). Drawn from the system's entropy, not the game's seeded generator: ids must differ
// between machines and runs, and drawing one must not shift a seeded run's random sequence.
std::string NewGuid();

}  // namespace Framework::Utilities
