#pragma once
// Reading a level: by file stem from the game's text assets ("LevelConfigs/<stem>"), or from
// JSON text. The level authoring writers put their files in the data folder, which ReadConfig
// does not read: an authored file becomes a level once it is added to content under that key.
#include <memory>
#include <string>

#include "npc/level/LevelModel.h"

namespace FPS::Scripts::Model::Level {

// "LevelConfigs/" + fileName with every ".json" removed: "Level1.json" -> "LevelConfigs/Level1".
std::string LevelKey(const std::string& fileName);

// The level of that key, loaded as a text resource through the game-wide resource loader and
// parsed; throws when there is no such asset or when it does not parse (LevelError).
std::shared_ptr<LevelModel> ReadConfig(const std::string& fileName);

// A new model parsed from `config`; `source` names the level in errors.
std::shared_ptr<LevelModel> ParseConfig(const std::string& config, const std::string& source = "");

}  // namespace FPS::Scripts::Model::Level
