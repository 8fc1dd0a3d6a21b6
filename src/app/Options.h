#pragma once
// Command-line options in the usual form: `--name value`, `--flag`, `--help`.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct OptionSpec {
    std::string name;  // without the leading dashes
    std::string valueName;  // empty for a flag
    std::string help;
};

class Options {
public:
    // Parses args against the specs; on failure returns nullopt and sets `error`.
    static std::optional<Options> Parse(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs,
                                        std::string& error);
    static std::string Usage(const std::string& command, const std::string& summary, const std::vector<OptionSpec>& specs);

    bool Has(const std::string& name) const { return values_.count(name) != 0; }
    std::string Get(const std::string& name, const std::string& fallback = "") const;
    // Every value given for an option that may repeat (such as --set).
    std::vector<std::string> All(const std::string& name) const;
    const std::vector<std::string>& positional() const { return positional_; }

private:
    std::multimap<std::string, std::string> values_;
    std::vector<std::string> positional_;
};

// Number parsing with a clear message; false on bad text.
bool ParseInt(const std::string& text, long long& out);
bool ParseFloat(const std::string& text, double& out);

}  // namespace app
