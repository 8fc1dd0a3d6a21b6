#pragma once
// A configuration document that cannot be read as records. The message names what is known of
// the place: the document, the record (its position in the document), the key and the value,
// then the problem, for example
//   Assets/FPS/Res/HotFix/Configs/GunConfig.json: record 2: key "damage" holds 7.5, which is
//   not a 32-bit integer
#include <stdexcept>
#include <string>

namespace FPS::Scripts::Configs {

class ConfigError : public std::runtime_error {
public:
    // A value that does not read as what its key asks for; the value is shown as JSON text.
    ConfigError(std::string key, std::string value, std::string problem);
    // A problem of the document as a whole (not JSON, not an array, ...).
    ConfigError(std::string document, std::string problem);

    // The same error, placed in a document and a record of it (counted from 1; 0 for none).
    // An error that already names its document keeps it.
    ConfigError In(const std::string& document, int record = 0) const;

    const std::string& document() const { return document_; }
    int record() const { return record_; }
    const std::string& key() const { return key_; }
    const std::string& value() const { return value_; }
    const std::string& problem() const { return problem_; }

private:
    ConfigError(std::string document, int record, std::string key, std::string value, std::string problem);
    static std::string Compose(const std::string& document, int record, const std::string& key,
                               const std::string& value, const std::string& problem);

    std::string document_;
    int record_ = 0;
    std::string key_, value_, problem_;
};

}  // namespace FPS::Scripts::Configs
