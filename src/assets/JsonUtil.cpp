/*
 * Defines the two JSON converters and the default one behind JsonUtil; both write with nlohmann's
 * compact dump, and only EngineJsonUtil asks the parser to accept comments.
 */
#include "assets/JsonUtil.h"

#include "engine/core/JsonText.h"

namespace FPS::Scripts::Utils {

const LibraryJsonUtil LibraryJsonUtil::INSTANCE;
const EngineJsonUtil EngineJsonUtil::INSTANCE;
// JsonUtil's conversions go through this pointer, so repointing it changes the parser for every
// caller.
const IJsonConvert* JsonUtil::JSON_CONVERT = &LibraryJsonUtil::INSTANCE;

nlohmann::json LibraryJsonUtil::Parse(const std::string& content) const {
    return engine::ParseJsonText<nlohmann::json>(content);
}
std::string LibraryJsonUtil::Write(const nlohmann::json& value) const { return value.dump(); }

nlohmann::json EngineJsonUtil::Parse(const std::string& content) const {
    return engine::ParseJsonText<nlohmann::json>(content, /*comments=*/true);
}
std::string EngineJsonUtil::Write(const nlohmann::json& value) const { return value.dump(); }

}  // namespace FPS::Scripts::Utils
