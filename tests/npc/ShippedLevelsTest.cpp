// The levels the game ships: each parses, and between them they use the whole format.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "npc/level/LevelModel.h"

namespace {

using namespace FPS::Scripts::Model::Level;

// Reads each entry of the level folder into a fresh LevelModel and gathers flags across all of
// them. The flags are checked only after the loop, so a feature may appear in just one of the
// levels.
TEST(ShippedLevels, ParseAndUseTheWholeFormat) {
    const std::filesystem::path folder = std::filesystem::path(VANTAGE_CONTENT_DIR) / "resources/LevelConfigs";
    std::set<int> timesOfDay;
    bool lanes = false, explosive = false, scenery = false, unexpected = false, shooting = false, splines = false,
         vehicle = false;
    int levels = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        LevelModel m;
        // An assertion, not an expectation: the lines below dereference the model's lists, which
        // need a finished parse.
        ASSERT_NO_THROW(m.Parse(text.str(), entry.path().stem().string()));
        ++levels;
        timesOfDay.insert(m.dayOrNight);
        EXPECT_FALSE(m.npcList->empty());
        lanes |= m.trafficFlow && !m.trafficFlow->empty();
        // The list is optional, so a level without items yields an empty vector here and adds
        // nothing to the flags.
        for (const auto& item : m.itemList.value_or(std::vector<std::shared_ptr<ItemConfig>>{})) {
            explosive |= item->type == FPS::Scripts::NpcPath::ItemType::Explosive;
            scenery |= item->type == FPS::Scripts::NpcPath::ItemType::Static;
        }
        for (const auto& npc : *m.npcList) {
            EXPECT_NE(npc->scale, engine::Vector3::zero()) << "npc " << npc->npcId << " has no scale";
            unexpected |= npc->exceptEvents && !npc->exceptEvents->empty();
            splines |= !npc->pathComponentArr->empty();
            vehicle |= npc->type != 0;
            for (const auto& e : *npc->events) shooting |= e->shootAble;
        }
    }
    // Every entry in the folder is counted, so adding or removing a level means changing this
    // number.
    EXPECT_EQ(levels, 3);
    // With three levels and three distinct values, each level must have its own.
    EXPECT_EQ(timesOfDay, (std::set<int>{0, 1, 2}));
    EXPECT_TRUE(lanes && explosive && scenery && unexpected && shooting && splines && vehicle);
}

}  // namespace
