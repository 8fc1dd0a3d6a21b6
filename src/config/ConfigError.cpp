/*
 * Builds the error's message once, at construction, from whichever parts of the location are
 * known, and keeps the parts so that In can compose a fuller message later.
 */
#include "config/ConfigError.h"

namespace FPS::Scripts::Configs {

ConfigError::ConfigError(std::string key, std::string value, std::string problem)
    : ConfigError("", 0, std::move(key), std::move(value), std::move(problem)) {}

ConfigError::ConfigError(std::string document, std::string problem)
    : ConfigError(std::move(document), 0, "", "", std::move(problem)) {}

// The base class is initialised first, so Compose reads the parameters before the members move
// them away.
ConfigError::ConfigError(std::string document, int record, std::string key, std::string value, std::string problem)
    : std::runtime_error(Compose(document, record, key, value, problem)),
      document_(std::move(document)),
      record_(record),
      key_(std::move(key)),
      value_(std::move(value)),
      problem_(std::move(problem)) {}

// The text held by runtime_error cannot be changed, so placing an error means building a new one.
ConfigError ConfigError::In(const std::string& document, int record) const {
    if (!document_.empty()) return *this;
    return ConfigError(document, record, key_, value_, problem_);
}

std::string ConfigError::Compose(const std::string& document, int record, const std::string& key,
                                 const std::string& value, const std::string& problem) {
    std::string text;
    if (!document.empty()) text += document + ": ";
    if (record > 0) text += "record " + std::to_string(record) + ": ";
    // The problem must begin with a verb, since it follows "which" here or the location directly.
    if (!key.empty()) text += "key \"" + key + "\" holds " + value + ", which ";
    return text + problem;
}

}  // namespace FPS::Scripts::Configs
