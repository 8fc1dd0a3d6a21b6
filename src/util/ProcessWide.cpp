#include "util/ProcessWide.h"

#include <utility>

namespace Framework::Utilities {

namespace {
struct Entry {
    const char* name;
    void (*reset)();
};
// Filled while the program starts (each registering file's constants), read afterwards.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}
}  // namespace

bool ProcessWide::Register(const char* name, void (*reset)()) {
    Entries().push_back({name, reset});
    return true;
}

void ProcessWide::ResetAll() {
    for (const Entry& e : Entries()) e.reset();
}

std::vector<std::string> ProcessWide::Names() {
    std::vector<std::string> names;
    for (const Entry& e : Entries()) names.emplace_back(e.name);
    return names;
}

}  // namespace Framework::Utilities
