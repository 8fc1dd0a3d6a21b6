/*
 * Keeps a tally of shots, hits and kills per level and turns it into one line of text. Begin
 * appends an entry and the counters write to the last one, so the order of calls alone decides
 * which level a count belongs to. The game shares a single report through Current, and a hook
 * registered during static initialisation lets it be emptied between engines.
 */
#include "npc/LevelReport.h"
#include "util/ProcessWide.h"

namespace FPS::Scripts::Npc {

namespace {
std::string Count(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }
}  // namespace

void LevelReport::Begin(const std::string& name) {
    Level level;
    level.name = name;
    levels.push_back(level);
}

LevelReport::Level* LevelReport::Playing() {
    // Counts that arrive without a level begun (a script testing a shot) go to an unnamed one.
    if (levels.empty()) levels.emplace_back();
    // Valid only until the next Begin, whose push_back may move the entries; callers use it at
    // once and do not keep it.
    return &levels.back();
}

void LevelReport::Shot(bool hit) {
    Level* level = Playing();
    ++level->shots;
    if (hit) ++level->hits;
}

void LevelReport::Kill() { ++Playing()->kills; }

void LevelReport::End(const std::string& result) {
    Level* level = Playing();
    // An empty result is stored as "ended": an empty string marks a level as unfinished, so
    // storing it would let a later End overwrite this one.
    if (level->result.empty()) level->result = result.empty() ? "ended" : result;
}

std::string LevelReport::Summary() const {
    std::string out;
    for (const Level& l : levels) {
        if (!out.empty()) out += "; ";
        out += (l.name.empty() ? std::string("(no level)") : l.name) + " " +
               (l.result.empty() ? std::string("unfinished") : l.result) + " (" + Count(l.shots, "shot", "shots") +
               ", " + Count(l.hits, "hit", "hits") + ", " + Count(l.kills, "kill", "kills") + ")";
    }
    return out.empty() ? "none" : out;
}

LevelReport& LevelReport::Current() {
    static LevelReport report;
    return report;
}

// Assigns over the static object, so references obtained from Current stay valid and see the
// emptied report.
void LevelReport::Reset() { Current() = LevelReport{}; }

}  // namespace FPS::Scripts::Npc

// Reset between engines in one process (util/ProcessWide.h).
namespace {
[[maybe_unused]] const bool kProcessWideReset = Framework::Utilities::ProcessWide::Register("LevelReport", &FPS::Scripts::Npc::LevelReport::Reset);
}  // namespace
