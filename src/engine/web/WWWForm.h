#pragma once
// The fields of an HTML form POST, sent as application/x-www-form-urlencoded.
#include <string>
#include <utility>
#include <vector>

namespace engine {

class WWWForm {
public:
    void AddField(const std::string& name, const std::string& value) { fields_.emplace_back(name, value); }
    void AddField(const std::string& name, long long value) { AddField(name, std::to_string(value)); }
    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
    // name=value pairs joined with "&", both sides percent-encoded.
    std::string Encoded() const;
    static std::string Escape(const std::string& text);

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace engine
