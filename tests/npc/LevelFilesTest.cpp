// Reading a level by its file name through the game's resource loader.
#include "config/ConfigFixture.h"
#include "npc/level/LevelFiles.h"

namespace {

using namespace FPS::Scripts::Model::Level;

// Adds nothing to ConfigTest; it gives the suite its own name.
class LevelFilesTest : public vtest::ConfigTest {};

TEST_F(LevelFilesTest, ReadsTheLevelOfAFileNameAndNamesItInErrors) {
    Write("resources/LevelConfigs/Yard.json", R"({"levelSN": "7", "npcList": []})");
    Write("resources/LevelConfigs/Broken.json", R"({"npcList": [{"events": []}]})");

    EXPECT_EQ(ReadConfig("Yard")->levelNumber, "7");
    // The extension is optional: both spellings lead to the same resource.
    EXPECT_EQ(ReadConfig("Yard.json")->levelNumber, "7");

    try {
        ReadConfig("Broken");
        // Reached only if no exception came, which would otherwise pass unnoticed.
        ADD_FAILURE() << "read";
    } catch (const LevelError& e) {
        EXPECT_EQ(e.level(), "Broken");
        // The NPC has events but no totalMovePath, and the error carries the index path to that
        // key.
        EXPECT_EQ(e.where(), "npcList[0].totalMovePath");
    }
    try {
        ReadConfig("Missing");
        ADD_FAILURE() << "read";
    } catch (const LevelError& e) {
        // A file that is not there also gives a LevelError, naming the resource key.
        EXPECT_NE(std::string(e.what()).find("LevelConfigs/Missing"), std::string::npos) << e.what();
    }
}

}  // namespace
