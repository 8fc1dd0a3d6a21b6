#pragma once
// The game's process-wide objects (the services of `Service`, the addressable cache, the SDK
// managers' single instances, every class-wide Instance/INSTANCE and the run's reports) live for
// the whole process; a game runs one engine, so they never need resetting. A process that runs
// several engines one after another (the tests) resets all of them together between two
// engines with ProcessWide::ResetAll().
//
// Every such object registers its reset from the file that holds it:
//
//   const bool kRegistered = Framework::Utilities::ProcessWide::Register("Service", &Service::Reset);
//
// so a program resets exactly the objects it links. A reset makes its objects anew (or empties
// them) and ends the lifetime token of each object a script may hold, so a handle taken before
// it raises "... has been destroyed" instead of reaching the old state. Each reset stands
// alone: none relies on another having run before or after it.
#include <string>
#include <vector>

namespace Framework::Utilities {

class ProcessWide {
public:
    // Adds a reset under a name (for the list below); true, so that it can initialise a constant.
    static bool Register(const char* name, void (*reset)());
    // Runs every registered reset, in the order they were registered. Safe with or without an
    // engine running.
    static void ResetAll();
    // The names registered, in order.
    static std::vector<std::string> Names();
};

}  // namespace Framework::Utilities
