/*
 * Turns a level's file name into its resource key, loads the text under that key and hands it to a
 * new LevelModel to parse.
 */
#include "npc/level/LevelFiles.h"

#include "config/ResourceUtil.h"

namespace FPS::Scripts::Model::Level {

std::string LevelKey(const std::string& fileName) {
    // One left-to-right pass over the text, as a plain replace does: removing one ".json" never
    // forms another.
    static constexpr std::string_view kJson = ".json";
    const std::string path = "LevelConfigs/" + fileName + ".json";
    std::string key;
    size_t from = 0;
    // "Level1.json" starts as "LevelConfigs/Level1.json.json"; both suffixes are dropped, leaving
    // "LevelConfigs/Level1".
    for (size_t at = path.find(kJson); at != std::string::npos; at = path.find(kJson, from)) {
        key.append(path, from, at - from);
        from = at + kJson.size();
    }
    key.append(path, from);
    return key;
}

std::shared_ptr<LevelModel> ReadConfig(const std::string& fileName) {
    const std::string key = LevelKey(fileName);
    auto text = Util::Res::ResourceUtil::LoadStr(key);
    if (!text) throw LevelError(fileName, "", "no level text resource under the key \"" + key + "\"");
    // The key begins with "LevelConfigs/", so the slash is found and errors name just what follows
    // it, such as "Level1".
    return ParseConfig(*text, key.substr(key.find('/') + 1));
}

std::shared_ptr<LevelModel> ParseConfig(const std::string& config, const std::string& source) {
    auto model = std::make_shared<LevelModel>();
    model->Parse(config, source);
    return model;
}

}  // namespace FPS::Scripts::Model::Level
