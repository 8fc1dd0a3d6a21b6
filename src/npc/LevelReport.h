#pragma once
// What the levels of this process came to, for the player's summary: per level played, the
// shots the player fired, those that hit an NPC or an explosive, the NPCs brought down, and how
// the level ended. The level script writes it (LevelReport in Lua); nothing in the game reads it.
#include <string>
#include <vector>

namespace FPS::Scripts::Npc {

struct LevelReport {
    struct Level {
        std::string name;
        int shots = 0;
        int hits = 0;
        int kills = 0;
        // "won", "lost: <why>", or empty while the level is under way (or when its scene ended
        // before the level did).
        std::string result;
    };
    // Every level begun, in order (a level played twice appears twice).
    std::vector<Level> levels;

    // Starts a level; the counters below apply to it until the next Begin.
    void Begin(const std::string& name);
    // A shot fired; `hit` when it met an NPC or an explosive.
    void Shot(bool hit);
    void Kill();
    // How the current level ended; only the first end of a level counts.
    void End(const std::string& result);
    // "Level1 won (2 shots, 2 hits, 1 kill)", one entry per level, or "none".
    std::string Summary() const;

    static LevelReport& Current();
    // Forgets everything, as a new process starts (tests, the player at start-up).
    static void Reset();

private:
    Level* Playing();
};

}  // namespace FPS::Scripts::Npc
