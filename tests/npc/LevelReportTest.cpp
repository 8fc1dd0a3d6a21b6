// The levels' record for the run's summary: counts per level, the first end of a level, and
// counts from a script that never began a level.
#include <gtest/gtest.h>

#include "engine/lua/Registrations.h"
#include "engine/lua/State.h"
#include "npc/LevelReport.h"
#include "npc/NpcModule.h"

namespace {

using FPS::Scripts::Npc::LevelReport;

TEST(LevelReport, CountsEachLevelAndKeepsItsFirstEnd) {
    LevelReport r;
    EXPECT_EQ(r.Summary(), "none");
    r.Begin("Level1");
    r.Shot(true);
    r.Shot(false);
    r.Kill();
    r.End("won");
    r.End("lost: time is up");  // a level ends once
    r.Begin("Level2");
    r.Shot(true);
    EXPECT_EQ(r.Summary(), "Level1 won (2 shots, 1 hit, 1 kill); Level2 unfinished (1 shot, 1 hit, 0 kills)");
    LevelReport orphan;
    orphan.Shot(false);
    orphan.End("");
    EXPECT_EQ(orphan.Summary(), "(no level) ended (1 shot, 0 hits, 0 kills)");
}

TEST(LevelReport, ScriptsWriteTheProcessReport) {
    LevelReport::Reset();
    engine::lua::ClearRegistrations();
    engine::lua::AddRegistration("npc", &RegisterNpcLua);
    {
        engine::lua::State state;
        state.Register(engine::lua::BuildRegistry());
        state.DoString(R"(
            LevelReport.Begin("Level3")
            LevelReport.Shot(true)
            LevelReport.Kill()
            LevelReport.End("lost: target 21 got away")
            summary = LevelReport.Summary())");
        EXPECT_EQ(state.Global<std::string>("summary"), "Level3 lost: target 21 got away (1 shot, 1 hit, 1 kill)");
    }
    EXPECT_EQ(LevelReport::Current().levels.size(), 1u);
    LevelReport::Reset();
    engine::lua::ClearRegistrations();
}

}  // namespace
